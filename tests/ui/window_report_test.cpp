// The window report, which tools driving the program from outside wait on,
// describes what the screen shows: a change is written by the step that
// presents it, never by a step before it.

#include "ui/window_report.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/ui/window_system_fixture.h"

namespace pirn_test {
namespace {

void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

class WindowReportTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        // The program reads the variable at its first report.
        SetVariable(kWindowReportVariable, ReportPath());
    }

    static const std::string& ReportPath() {
        static TempDir dir;
        static const std::string path = dir.file("windows.txt");
        return path;
    }
    static std::string Report() {
        const std::vector<uint8_t> bytes = ReadAll(ReportPath());
        return std::string(bytes.begin(), bytes.end());
    }
    // A step as the program's frame hook takes it: the report after it.
    static int Step() {
        const int drew = StepFrame();
        PublishWindowReport(drew != 0);
        return drew;
    }
    // Whether the report lists the window titled first before the one
    // titled second (front to back among siblings).
    static bool ListedBefore(const std::string& report, const char* first, const char* second) {
        const size_t a = report.find(std::string("\"") + first + "\"");
        const size_t b = report.find(std::string("\"") + second + "\"");
        return a != std::string::npos && b != std::string::npos && a < b;
    }
};

// A menu's command runs after the menu's run has ended, between two steps
// (raising a window, say); the step after the end of a run draws nothing.
// That step must not report the raised window in front: a tool that then
// looks at the screen would see the old front window.
TEST_F(WindowReportTest, AChangeMadeBetweenStepsIsReportedByTheStepThatDrawsIt) {
    auto* back = new ProbeWindow(Window::kVisible | Window::kBackground, nullptr, "back");
    SetFrame(back, Rect{0, 0, 400, 300});
    auto* front = new ProbeWindow(Window::kVisible | Window::kBackground, nullptr, "front");
    SetFrame(front, Rect{100, 100, 500, 400});
    auto* menu = new ProbeWindow(Window::kVisible | Window::kPopup, nullptr, "menu");
    SetFrame(menu, Rect{600, 0, 700, 200});
    menu->onButton = [](ProbeWindow* self, InputEvent& e) {
        if (e.ButtonAction()) EndModal(self, 1);
    };
    while (Step()) {
    }
    ASSERT_TRUE(ListedBefore(Report(), "front", "back")) << Report();

    // The item is clicked: the run ends inside that step's input.
    HandleMouseMoveInput(650, 100);
    HandleMouseButtonInput(0, 1);
    HandleMouseButtonInput(0, 0);
    SetIdleHook([]() -> int {
        Step();
        return ++frames_ < frameLimit_;
    });
    RunModal(menu, 0, nullptr);
    RaiseWindow(back);  // the command

    const std::string before = Report();
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Report(), before);
    EXPECT_EQ(Step(), 1);
    EXPECT_TRUE(ListedBefore(Report(), "back", "front")) << Report();
}

}  // namespace
}  // namespace pirn_test
