// The quit hook on the headless window system: the confirmation comes
// first, then every top-level window must agree to close.

#include "app/ui/quit_request.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/ui/widget_fixture.h"
#include "ui/button.h"
#include "ui/message_box_window.h"

namespace pirn_test {
namespace {

class QuitRequestTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        SetQuitHook(HandleQuitRequest);
    }

    // Answers the box on top of the modal stack, which must have this
    // caption, by clicking one of its buttons.
    static void AnswerBox(const char* caption, int button) {
        Then([caption, button] {
            auto* box = dynamic_cast<MessageBoxWindow*>(GetTopModalWindow());
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->GetTitle(), caption);
            PostClick(box->GetButton(button));
        });
    }

    // Answers the box on top of the modal stack by clicking one of its
    // buttons; records its caption and labels.
    static void Answer(int button) {
        Then([button] {
            auto* box = dynamic_cast<MessageBoxWindow*>(GetTopModalWindow());
            ASSERT_NE(box, nullptr);
            asked_++;
            caption_ = box->GetTitle() ? box->GetTitle() : "";
            ASSERT_EQ(box->GetButtonCount(), 2);
            EXPECT_STREQ(box->GetButton(0)->GetTitle(), "Quit");
            EXPECT_STREQ(box->GetButton(1)->GetTitle(), "Don't Quit");
            PostClick(box->GetButton(button));
        });
    }

    ProbeWindow* MakeTopLevel(const char* name) {
        auto* w = new ProbeWindow(Window::kVisible | Window::kBackground, nullptr, name);
        SetFrame(w, Rect{40, 40, 240, 200});
        return w;
    }

    inline static int asked_ = 0;
    inline static std::string caption_;
};

TEST_F(QuitRequestTest, DontQuitKeepsEverythingRunning) {
    asked_ = 0;
    ProbeWindow* editor = MakeTopLevel("editor");
    Answer(1);
    RequestQuit();
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(caption_, "Really Quit Pirn?");
    EXPECT_TRUE(IsRunning());
    EXPECT_EQ(editor->closeRequests, 0);  // never asked
    EXPECT_FALSE(editor->IsDestroyed());
}

TEST_F(QuitRequestTest, QuitClosesEveryTopLevelWindowAndEndsTheLoop) {
    asked_ = 0;
    int deleted = 0;
    ProbeWindow* first = MakeTopLevel("first");
    ProbeWindow* second = MakeTopLevel("second");
    first->destroyedCount = &deleted;
    second->destroyedCount = &deleted;
    Answer(0);
    RequestQuit();
    EXPECT_EQ(asked_, 1);
    EXPECT_FALSE(IsRunning());
    EXPECT_EQ(deleted, 2);
}

TEST_F(QuitRequestTest, AWindowThatRefusesToCloseKeepsTheProgramRunning) {
    // An editor whose save question was cancelled: asked after the
    // confirmation, and its refusal stands.
    asked_ = 0;
    ProbeWindow* editor = MakeTopLevel("unsaved editor");
    editor->allowClose = false;
    Answer(0);
    RequestQuit();
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(editor->closeRequests, 1);
    EXPECT_FALSE(editor->IsDestroyed());
    EXPECT_TRUE(IsRunning());

    // The main window's close box takes the same path.
    editor->allowClose = true;
    Answer(0);
    HandleWindowCloseRequest();
    IdleFrame();
    EXPECT_EQ(asked_, 2);
    EXPECT_FALSE(IsRunning());
}

// Where the frame that takes the close request is run from. In each, the
// quit used to be granted, every window closed, and the program then went
// on running with nothing left to quit from: the first frame of the main
// loop (a close request sent as a start-up dialog ended), a frame a start-up
// step runs before the loop, and the frame that opens a native dialog.
struct QuitPath {
    const char* name;
    void (*run)();
};

const QuitPath kQuitPaths[] = {
    {"TheMainLoopsFirstFrame", [] { RunMainLoop(); }},
    {"AStartUpStepsFrameBeforeTheMainLoop",
     [] {
         RunIdleHook();
         RunMainLoop();
     }},
    {"TheFrameThatOpensANativeDialog",
     [] {
         SetNativeDialogMode(true);
         SetNativeDialogMode(false);
         RunMainLoop();
     }},
};

void PrintTo(const QuitPath& path, std::ostream* out) { *out << path.name; }

class QuitPathTest : public QuitRequestTest, public ::testing::WithParamInterface<QuitPath> {};

TEST_P(QuitPathTest, AConfirmedQuitEndsTheProgramWhereverItsFrameRuns) {
    asked_ = 0;
    static int saveAnswer;
    saveAnswer = -1;
    int deleted = 0;
    ProbeWindow* editor = MakeTopLevel("unsaved editor");
    editor->destroyedCount = &deleted;
    editor->onCloseRequest = [](ProbeWindow*) {
        saveAnswer = ShowMessageBox("Save?", "Do you wish to save your changes?", "Save", "Discard", "Cancel", nullptr);
    };
    // The close request is there with the first frame; "Quit", then "Save".
    Then([] { HandleWindowCloseRequest(); });
    Answer(0);
    AnswerBox("Save?", 0);
    GetParam().run();
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(saveAnswer, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(IsRunning());
    // Ended by the quit, not by the test's frame limit.
    EXPECT_LT(frames_, 50);

    // The code the quit cut short may still ask something; no frame can
    // show it any more, so it ends at once with its harmless last answer.
    const int framesBefore = frames_;
    EXPECT_EQ(ShowMessageBox("Error", "The file could not be read.", "Retry", "Cancel", nullptr), 1);
    EXPECT_EQ(frames_, framesBefore);
    EXPECT_FALSE(IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Frames, QuitPathTest, ::testing::ValuesIn(kQuitPaths),
                         [](const ::testing::TestParamInfo<QuitPath>& path) { return std::string(path.param.name); });

}  // namespace
}  // namespace pirn_test
