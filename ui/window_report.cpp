#include "ui/window_report.h"

#include <cstdio>
#include <cstdlib>

#include "platform/file_system.h"
#include "ui/frame_step.h"
#include "ui/list_window.h"
#include "ui/window.h"
#include "ui/window_system.h"
#include "ui/window_system_internal.h"

namespace pirn {

namespace {

const char* ClassOf(const Window* w) { return w ? w->GetClassName() : "-"; }

// Quoted on one line: a stray line end would split the record.
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text ? text : ""; *c; ++c) out += (*c == '\n' || *c == '\r') ? ' ' : *c;
    return out + '"';
}

// The window a user sees as one (an editor, a dialog): a child of one of
// the screen's layers, or of the root for the layers themselves.
const Window* TopLevelOf(const Window* w) {
    const ScreenLayers& layers = GetScreenLayers();
    auto holdsTopLevels = [&](const Window* p) { return p == layers.root || p == layers.layer0 || p == layers.layer1; };
    while (w && w->GetParent() && !holdsTopLevels(w->GetParent())) w = w->GetParent();
    return w;
}

void AppendWindow(const Window* w, int depth, std::string* out, int* count) {
    if (w->IsDestroyed() || WindowInternals::IsDetached(w)) return;
    const Rect& r = w->GetFrameScreenRect();
    std::string line = std::to_string(depth) + ' ' + ClassOf(w) + (w->IsVisible() ? " visible " : " hidden ") +
                       std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.Width()) + ' ' +
                       std::to_string(r.Height()) + ' ' + Quoted(w->GetTitle()) + '\n';
    *out += line;
    ++*count;
    for (const Window* c = w->GetFirstChild(); c; c = c->GetNextSibling()) AppendWindow(c, depth + 1, out, count);
}

// Whether the screen after a frame step shows the window tree as it now
// is. A step that drew nothing while damage waits for the next one (the
// step after a modal run's end draws nothing, and a menu's command raises a
// window before it) leaves the change off screen. Without running (a
// native dialog) no step draws, and the state stands as it is.
bool ScreenShowsWindowState(bool drawn) {
    if (drawn) return true;
    const FrameState& frame = GetFrameState();
    const bool damaged = (frame.redrawFlags & kRedrawFull) || frame.dirtyCount > 0;
    return !damaged || !IsRunning();
}

}  // namespace

std::string DescribeWindowTree(unsigned long long framesDrawn) {
    std::string windows;
    int count = 0;
    if (const Window* root = GetScreenLayers().root)
        for (const Window* c = root->GetFirstChild(); c; c = c->GetNextSibling()) AppendWindow(c, 1, &windows, &count);
    std::string out;
    out += std::string("native-dialog ") + (IsNativeDialogMode() ? "1" : "0") + '\n';
    out += std::string("modal ") + ClassOf(GetTopModalWindow()) + '\n';
    const Window* focus = GetFocusWindow();
    out += std::string("focus ") + ClassOf(focus) + '\n';
    const Window* top = TopLevelOf(focus);
    out += "focus-window " + Quoted(top ? top->GetTitle() : "") + '\n';
    if (const auto* list = dynamic_cast<const ListWindow*>(focus)) {
        const ListItem* current = list->GetCurrentItem();
        out += "list-typed " + Quoted(list->GetTypedPrefix().c_str()) + '\n';
        out += "list-current " + Quoted(current ? list->DisplayText(current).c_str() : "") + '\n';
    }
    out += "drawn " + std::to_string(framesDrawn) + '\n';
    const Point pointer = GetMousePosition();
    out += "pointer " + std::to_string(pointer.x) + ' ' + std::to_string(pointer.y) + '\n';
    out += "windows " + std::to_string(count) + '\n';
    return out + windows;
}

void PublishWindowReport(bool drawn) {
    static const char* path = std::getenv(kWindowReportVariable);
    if (!path || !*path) return;
    static std::string last;
    static unsigned long long writes = 0;
    static unsigned long long framesDrawn = 0;
    if (drawn) ++framesDrawn;
    if (!ScreenShowsWindowState(drawn)) return;  // the step that draws it reports it
    std::string now = DescribeWindowTree(framesDrawn);
    if (now == last) return;
    SafeFileWriter out;
    if (!out.Open(path)) return;
    const std::string text = "report " + std::to_string(writes + 1) + '\n' + now;
    if (std::fwrite(text.data(), 1, text.size(), out.stream()) != text.size() || !out.Commit()) return;
    ++writes;
    last.swap(now);
}

}  // namespace pirn
