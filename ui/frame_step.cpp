// Main loop, frame step, dirty rectangles, visibility and render order.

#include "ui/frame_step.h"

#include <cstdio>

#include "ui/frame_timer.h"
#include "ui/skin.h"
#include "ui/window.h"
#include "ui/window_drag.h"
#include "ui/window_overview.h"
#include "ui/window_renderer.h"
#include "ui/window_system.h"
#include "ui/window_system_internal.h"

namespace pirn {

namespace {

// Frame-wide state: damage list, redraw flags, current clip, dim target, run and quit flags, and
// debug switches.
FrameState g_frame;
// The three fixed root windows, the menu bar and the screen size.
ScreenLayers g_layers;
// Part of the current clip not yet covered by opaque windows nearer the front, kept as
// non-overlapping rectangles.
std::vector<Rect> g_region;
std::vector<Rect> g_regionScratch;  // reused: the pass runs for every window of every clip
// False after ResetVisibleRegion until the next VisibleRegion call seeds the region.
bool g_regionStarted = false;


// A scope over the whole screen, clipped to the rectangle being redrawn:
// used for dimming, shadows and the drag image (drawn "in layer1").
bool BeginClipDraw() {
    // An empty clip makes callers skip their drawing entirely.
    if (g_frame.currentClip.IsEmpty()) return false;
    g_frame.currentScissor = g_frame.currentClip;
    // The scope spans the whole screen but is clipped to the rectangle being redrawn, so screen
    // coordinates can be used directly.
    if (WindowRenderer* r = GetWindowRenderer())
        r->BeginScope(GetScreenRect(), GetScreenSize(), g_frame.currentClip, false);
    return true;
}

void EndClipDraw() {
    if (WindowRenderer* r = GetWindowRenderer()) r->EndScope();
}

void DimClip() {
    // Dims whatever has been drawn into the clip so far, so the moment of the call decides what
    // ends up dimmed.
    if (!BeginClipDraw()) return;
    SetDrawColor(kColorDim);
    FillRectangle(g_frame.currentClip);
    EndClipDraw();
}

void VisitForVisibility(Window* w) {
    u32& state = WindowInternals::DrawState(w);
    Rect& visible = WindowInternals::VisibleRect(w);
    // Flags and visible rect are cleared first, so hidden or fully covered windows are not drawn
    // from a previous clip's results.
    state &= ~(Window::kDrawClient | Window::kDrawFrame);
    visible = Rect{};
    if (!w->IsVisible()) return;
    // Children are marked before their parent because they lie on top of it, and a collapsed
    // window's children are skipped, as DrawChildren skips them too.
    if (w->GetWindowState() != Window::kStateCollapsed)
        for (Window* c = w->GetFirstChild(); c; c = c->GetNextSibling()) VisitForVisibility(c);
    const Rect& frame = w->GetFrameScreenRect();
    // In overview mode every visible window draws fully and nothing is subtracted.
    if (IsOverviewActive()) {
        state |= Window::kDrawClient;
        visible = frame;
        return;
    }
    // Only windows with a background flag hide what lies behind them. Others leave the region
    // intact so windows behind still draw through.
    const bool opaque = w->TestFlags(Window::kBackground | Window::kDarkBackground);
    if (!w->TestFlags(Window::kShadow)) {
        if (VisibleRegion(frame, &visible, opaque)) state |= Window::kDrawClient;
        return;
    }
    // If any part of frame plus shadow shows, both client and frame are marked. The frame alone is
    // then tested, and subtracted if opaque, to set the visible rect, which may come out empty.
    Rect withShadow = w->GetFrameWithShadow();
    Rect ignored;
    if (!VisibleRegion(withShadow, &ignored, false)) return;
    state |= Window::kDrawClient | Window::kDrawFrame;
    VisibleRegion(frame, &visible, opaque);
}

void DrawChildren(Window* parent) {
    // Walks from the last child to the first, which is back to front, the reverse of the
    // visibility pass. The previous sibling is taken before the window's drawing runs.
    for (Window* w = parent->GetLastChild(); w;) {
        Window* prev = w->GetPrevSibling();
        // Dimming is drawn just before the dim-behind modal window, so it covers everything behind
        // that window but not the window itself or those in front.
        if (w == g_frame.dimBelowWindow) DimClip();
        if (w->IsVisible()) {
            DispatchGuard guard(w);
            const bool overview = IsOverviewActive();
            const bool collapsed = w->GetWindowState() == Window::kStateCollapsed;
            u32& state = WindowInternals::DrawState(w);
            const Rect& visible = WindowInternals::VisibleRect(w);
            if ((state & (Window::kDrawClient | Window::kDrawFrame)) || overview) {
                const bool whole = (state & Window::kDrawFrame) || overview;
                // Contents are drawn only when the whole window is due, or when its visible part
                // touches the client area.
                if (!collapsed && (whole || RectsOverlapArea(visible, w->GetClientScreenRect()))) {
                    w->DrawBackground();
                    w->DrawContents();
                    g_frame.contentsDrawn++;
                }
                // The frame is drawn when the visible part reaches outside the client area, or
                // when the whole window is due.
                if (whole || !RectContains(w->GetClientScreenRect(), visible)) {
                    w->DrawFrame();
                    g_frame.framesDrawn++;
                }
                state &= ~(Window::kDrawClient | Window::kDrawFrame);
            }
            if (!collapsed) DrawChildren(w);
            // A non-zero request copies the window to the clipboard after it and its children are
            // drawn. A value of 2 copies only the client area, and the request is cleared so it
            // happens once.
            if (u32& capture = WindowInternals::CaptureRequest(w)) {
                CopyWindowImageToClipboard(w, capture == 2);
                capture = 0;
            }
        }
        w = prev;
    }
}

void DrawDragImage() {
    const DragState& d = GetDragState();
    if (!d.captured || d.mode != 1 || !d.painter) return;
    // Drawn after every window, so the drag image sits on top of all of them.
    if (!RectsOverlapArea(DragImageScreenRect(), g_frame.currentClip)) return;
    if (!BeginClipDraw()) return;
    d.painter(d.payload, d.current, nullptr);
    EndClipDraw();
}

// One damaged rectangle: which windows show there, then draw them back to
// front, then what lies on top of everything.
void RedrawClip(const Rect& clip) {
    // Visibility is recomputed per rectangle, since the windows showing in each one differ.
    RunVisibilityPass(clip);
    Window* root = g_layers.root;
    if (root) DrawChildren(root);
    DrawDragImage();
    // Dim every redrawn rectangle, not just the last, while a native dialog
    // is open.
    if (g_frame.nativeDialogMode) DimClip();
}

void TickWindows(Window* w) {
    // Depth first: each child's subtree is ticked, then the window's own OnIdle runs under a
    // guard.
    for (Window* c = w->GetFirstChild(); c;) {
        Window* next = c->GetNextSibling();
        {
            // A tick may run a nested frame (a message box) that deletes
            // queued windows: the next one stays until the walk has passed.
            DispatchGuard keepNext(next);
            TickWindows(c);
        }
        c = next;
    }
    DispatchGuard guard(w);
    w->OnIdle();
}

}  // namespace

// ---- visible region ----

void ResetVisibleRegion() {
    g_region.clear();
    g_regionStarted = false;
}

const std::vector<Rect>& GetVisibleRegionRects() { return g_region; }

// The first call after a reset seeds the region with rect, clears out and returns 1. Later calls
// set out to the bounding box of rect's overlap with the region, return whether there was any, and
// with subtract remove that overlap. For example, region {0,0,100,100} minus {20,20,50,50} leaves
// {0,0,100,20}, {0,20,20,50}, {50,20,100,50} and {0,50,100,100}.
int VisibleRegion(const Rect& rect, Rect* out, bool subtract) {
    if (!g_regionStarted) {
        g_regionStarted = true;
        g_region.clear();
        if (!rect.IsEmpty()) g_region.push_back(rect);
        if (out) *out = Rect{};
        return 1;
    }
    Rect box{};
    bool any = false;
    // The scratch vector and the region swap roles each subtracting call, so neither buffer is
    // reallocated per window.
    std::vector<Rect>& rest = g_regionScratch;
    rest.clear();
    for (const Rect& r : g_region) {
        if (!RectsOverlapArea(r, rect)) {
            if (subtract) rest.push_back(r);
            continue;
        }
        const Rect o{std::max(r.left, rect.left), std::max(r.top, rect.top), std::min(r.right, rect.right),
                     std::min(r.bottom, rect.bottom)};
        if (!any) box = o;
        else box = Rect{std::min(box.left, o.left), std::min(box.top, o.top), std::max(box.right, o.right),
                        std::max(box.bottom, o.bottom)};
        any = true;
        if (subtract) {
            // Top and bottom bands take the piece's full width, and the side bands only the
            // overlap's rows, so the pieces never overlap each other.
            if (o.top > r.top) rest.push_back(Rect{r.left, r.top, r.right, o.top});
            if (o.left > r.left) rest.push_back(Rect{r.left, o.top, o.left, o.bottom});
            if (o.right < r.right) rest.push_back(Rect{o.right, o.top, r.right, o.bottom});
            if (o.bottom < r.bottom) rest.push_back(Rect{r.left, o.bottom, r.right, r.bottom});
        }
    }
    if (subtract) g_region.swap(rest);
    if (out) *out = any ? box : Rect{};
    return any ? 1 : 0;
}

void RunVisibilityPass(const Rect& clip) {
    g_frame.currentClip = clip;
    ResetVisibleRegion();
    // Seeds the region with the whole clip before any window is marked.
    VisibleRegion(clip, nullptr, false);
    if (g_layers.root) VisitForVisibility(g_layers.root);
}

bool IsRectVisibleInPass(const Window* window, const Rect& clientRect) {
    const Point origin = window->GetClientOrigin();
    // The rect is given in client coordinates and tested in screen coordinates against the rect
    // from the last visibility pass.
    const Rect r = OffsetRect(clientRect, origin.x, origin.y);
    return RectsOverlapArea(WindowInternals::VisibleRect(window), r);
}

// ---- dirty rectangles ----

void Window::InvalidateRect(const Rect& rect, bool force) {
    // While a full redraw is pending there is nothing to list.
    if (g_frame.redrawFlags & kRedrawFull) return;
    // Already listed: nothing to do, whatever the window (asked first, as a
    // widget filled row by row asks for its client area every time).
    for (i32 i = 0; i < g_frame.dirtyCount; i++)
        if (RectContains(g_frame.dirtyRects[i], rect)) return;
    // With force set, a window not shown on screen can still damage the screen.
    if (!force && !IsShownOnScreen()) return;
    Rect r = rect;
    const Rect screen = GetScreenRect();
    if (!RectsOverlapArea(r, screen)) return;
    r = Rect{std::max(r.left, screen.left), std::max(r.top, screen.top), std::min(r.right, screen.right),
             std::min(r.bottom, screen.bottom)};
    if (r.IsEmpty()) return;
    // With partial redraw off, any damage at all means a full redraw.
    if (!g_frame.partialRedraw) {
        g_frame.redrawFlags |= kRedrawFull;
        return;
    }
    for (i32 i = 0; i < g_frame.dirtyCount; i++)
        if (RectContains(g_frame.dirtyRects[i], r)) return;
    // Drops listed rects the new one covers, so no listed rect ever lies inside another.
    i32 kept = 0;
    for (i32 i = 0; i < g_frame.dirtyCount; i++)
        if (!RectContains(r, g_frame.dirtyRects[i])) g_frame.dirtyRects[kept++] = g_frame.dirtyRects[i];
    g_frame.dirtyCount = kept;
    // A full list turns into a full redraw and is emptied, rather than losing damage.
    if (g_frame.dirtyCount >= FrameState::kMaxDirtyRects) {
        g_frame.redrawFlags |= kRedrawFull;
        g_frame.dirtyCount = 0;
        return;
    }
    g_frame.dirtyRects[g_frame.dirtyCount++] = r;
}

void InvalidateAll() {
    // The list is emptied because the full redraw covers it.
    g_frame.redrawFlags |= kRedrawFull;
    g_frame.dirtyCount = 0;
}

void SetPartialRedraw(bool on) { g_frame.partialRedraw = on ? 1 : 0; }
bool IsFullRedrawPending() { return (g_frame.redrawFlags & kRedrawFull) != 0; }

// ---- rendering ----

std::string DebugOverlayText() {
    // Untitled windows show as "?".
    auto name = [](const Window* w) { return std::string(w->GetTitle() ? w->GetTitle() : "?"); };
    char head[64];
    std::snprintf(head, sizeof head, "frames rendered: %d", g_frame.framesRendered);
    std::string text = head;
    text += "\nfocus: ";
    std::vector<const Window*> path;
    for (const Window* w = GetFocusWindow(); w; w = w->GetParent()) path.push_back(w);
    // The focus chain is printed from the outermost ancestor down to the focus window.
    for (size_t i = path.size(); i-- > 0;) {
        text += name(path[i]);
        if (i) text += " -> ";
    }
    text += "\nmodal stack: ";
    const std::vector<ModalEntry>& stack = GetModalState().modalStack;
    // Index 0 is skipped: it is the base entry InitWindowLayers pushes.
    for (size_t i = 1; i < stack.size(); i++) {
        if (i > 1) text += " -> ";
        text += stack[i].window ? name(stack[i].window) : std::string("?");
    }
    return text;
}

int RenderFrame() {
    g_frame.dimBelowWindow = nullptr;
    const std::vector<ModalEntry>& stack = GetModalState().modalStack;
    // The topmost entry with the dim-behind flag wins, and index 0 is never considered.
    for (size_t i = stack.size(); i-- > 1;) {
        if (stack[i].flags & kModalDimBehind) {
            g_frame.dimBelowWindow = stack[i].window;
            break;
        }
    }
    g_frame.contentsDrawn = 0;
    g_frame.framesDrawn = 0;
    // The dimming covers the whole screen behind its window: when it comes,
    // goes or moves to another window, every pixel changes, not only the
    // rectangles damaged this frame (a run that ends in a tick, as the
    // splash's does, is drawn before the run's own full redraw at its end).
    if (g_frame.dimBelowWindow != g_frame.dimmedLastFrame) InvalidateAll();
    // Take the damage list first: whatever drawing invalidates is kept for
    // the next frame instead of being wiped with this one.
    const bool full = (g_frame.redrawFlags & kRedrawFull) != 0;
    std::vector<Rect> rects(g_frame.dirtyRects, g_frame.dirtyRects + g_frame.dirtyCount);
    g_frame.redrawFlags &= ~kRedrawFull;
    g_frame.dirtyCount = 0;
    // Returns 0 with nothing drawn when there is no damage. dimmedLastFrame is only updated once a
    // frame is actually drawn.
    if (!full && rects.empty()) return 0;
    g_frame.dimmedLastFrame = g_frame.dimBelowWindow;

    // Strip along the bottom 48 pixels of the screen, starting 4 pixels in, where the overlay text
    // goes.
    const Rect overlayStrip{4, g_layers.screenHeight - 48, g_layers.screenWidth, g_layers.screenHeight};
    WindowRenderer* renderer = GetWindowRenderer();
    if (full) {
        RedrawClip(GetScreenRect());
    } else {
        // The strip is redrawn first, so the old overlay text is covered before new text is
        // written.
        if (g_frame.debugOverlay) RedrawClip(overlayStrip);
        for (const Rect& r : rects) RedrawClip(r);
        if (g_frame.debugOutlines) {
            // Outlines are drawn over the whole screen with scissoring off, after every clip is
            // done.
            if (renderer) renderer->SetScissorEnabled(false);
            g_frame.currentClip = GetScreenRect();
            if (BeginClipDraw()) {
                for (const Rect& r : rects) DrawHighlight(r, kHighlightStrong | kHighlightFill);
                EndClipDraw();
            }
            if (renderer) renderer->SetScissorEnabled(true);
        }
    }
    if (g_frame.debugOverlay) {
        // Counts only frames drawn while the overlay is on.
        g_frame.framesRendered++;
        g_frame.currentClip = full ? GetScreenRect() : overlayStrip;
        if (BeginClipDraw()) {
            SetDrawColor(kColorWhite);
            // Uses layer1's own font when it has one, otherwise the default font.
            InterfaceFont* f = g_layers.layer1 ? WindowInternals::OwnFont(g_layers.layer1) : nullptr;
            if (!f) f = GetDefaultFont();
            DrawWindowText(f, DebugOverlayText().c_str(), 0, 262, overlayStrip);
            EndClipDraw();
        }
    }
    return 1;
}

void CopyWindowImageToClipboard(Window* window, bool clientOnly) {
    WindowRenderer* r = GetWindowRenderer();
    if (!r || !window) return;
    Rect area = clientOnly ? window->GetClientScreenRect() : window->GetFrameScreenRect();
    // Only the on-screen part is copied, and nothing when that part is empty.
    if (!RectIntersect(&area, GetScreenRect()) || area.IsEmpty()) return;  // only what is on screen
    r->CopyToClipboard(area);
}

// ---- the frame ----

int StepFrame() {
    // Set when RunMainLoop or SetNativeDialogMode has just rendered, so this step only clears it
    // and reports a frame.
    if (g_frame.frameAlreadyDrawn) {
        g_frame.frameAlreadyDrawn = 0;
        return 1;
    }
    if (!g_frame.running) return 0;
    // Queued deletions happen before any events, ticks or drawing of this step.
    ProcessDeferredDeletes();
    ModalState& modal = GetModalState();
    // While closing is in progress, each step ends one top modal entry flagged to end on close,
    // until the budget runs out or the top entry lacks the flag. Then closing stops, and no frame
    // is drawn in these steps.
    if (modal.closeEnding) {
        const ModalEntry top = TopModalEntry();
        if ((top.flags & kModalEndOnClose) && modal.closeEndingBudget > 0) {
            modal.closeEndingBudget--;
            EndModalEntryOf(top.window, 0, true);
        } else {
            modal.closeEnding = 0;
        }
        return 0;
    }
    DrainEventQueue();
    // Handling events may stop the run or start closing modals, and either skips ticking and
    // drawing.
    if (!g_frame.running || modal.closeEnding) return 0;
    ForgetFrameRequests();
    if (g_layers.root) TickWindows(g_layers.root);
    UpdateOverviewAnimation();
    return RenderFrame();
}

void RunMainLoop() {
    RunIdleHook();
    // A close request waiting since start-up may have been granted in that
    // frame (or before it): the loop never starts then.
    if (g_frame.quitGranted) return;
    // The first frame is a full redraw drawn right here, and the flag makes the next step skip.
    InvalidateAll();
    g_frame.running = 1;
    g_frame.nativeDialogMode = 0;
    g_frame.frameAlreadyDrawn = 1;
    RenderFrame();
    RunIdleHook();
    // The loop body is empty: it runs as long as the run is on and the idle hook returns true.
    while (g_frame.running && RunIdleHook()) {
    }
}

void SetNativeDialogMode(bool on) {
    RunIdleHook();
    // Held input is forgotten only on leaving a native dialog.
    if (!on && g_frame.nativeDialogMode) ForgetHeldInput();
    g_frame.nativeDialogMode = on ? 1 : 0;
    g_frame.frameAlreadyDrawn = 1;
    // A full redraw applies or removes the dimming that RedrawClip adds on every rectangle in this
    // mode.
    InvalidateAll();
    // The frame above may have granted a quit: leaving the dialog keeps it.
    g_frame.running = on || g_frame.quitGranted ? 0 : 1;
    RenderFrame();
    RunIdleHook();
}

bool IsNativeDialogMode() { return g_frame.nativeDialogMode != 0; }

// ---- layers and screen ----

void InitWindowLayers(i32 width, i32 height) {
    g_layers.screenWidth = width;
    g_layers.screenHeight = height;
    std::vector<ModalEntry>& stack = GetModalState().modalStack;
    stack.clear();
    // Base entry at index 0, which the modal scans skip.
    stack.push_back(ModalEntry{});
    g_layers.root = new Window(Window::kRootFlag | Window::kVisible, nullptr);
    g_layers.root->SetTitle("root");
    g_layers.layer1 = new Window(Window::kRootFlag | Window::kVisible, g_layers.root);
    g_layers.layer1->SetTitle("layer1");
    // layer0 has a background flag, so it hides everything behind it in the visibility pass.
    g_layers.layer0 = new Window(Window::kRootFlag | Window::kVisible | Window::kBackground, g_layers.root);
    g_layers.layer0->SetTitle("layer0");
    SetFrame(g_layers.root, Rect{0, 0, width, height});
    SetFrame(g_layers.layer1, Rect{0, 0, width, height});
    SetFrame(g_layers.layer0, Rect{0, 0, width, height});
    // Makes HandleWindowResize run the idle hook after each resize.
    g_frame.redrawFlags |= kRedrawDuringResize;
    FocusState& focus = GetFocusState();
    focus.focusWindow = g_layers.layer0;
    focus.hoverWindow = g_layers.layer0;
}

void InitWindowSystem(i32 width, i32 height) {
    InitWindowLayers(width, height);
    if (WindowRenderer* r = GetWindowRenderer()) r->ClearScreen();
    InvalidateAll();
}

void HandleWindowResize(int width, int height) {
    ProcessDeferredDeletes();
    // Sizes below 1 and resizes before set-up are ignored, after queued deletions have still been
    // processed.
    if (width < 1 || height < 1 || !g_layers.root) return;
    const bool shrank = width < g_layers.screenWidth || height < g_layers.screenHeight;
    g_layers.screenWidth = width;
    g_layers.screenHeight = height;
    const i32 menuHeight = g_layers.menuBar ? g_layers.menuBar->GetHeight() : 0;
    SetFrame(g_layers.root, Rect{0, 0, width, height});
    SetFrame(g_layers.layer1, Rect{0, 0, width, height});
    // layer0 starts below the menu bar, while root and layer1 cover the whole screen.
    SetFrame(g_layers.layer0, Rect{0, menuHeight, width, height});
    RequestOverviewLayout();
    if (WindowRenderer* r = GetWindowRenderer()) r->ClearScreen();
    InvalidateAll();
    for (Window* layer : {g_layers.layer0, g_layers.layer1}) {
        std::vector<Window*> children;
        for (Window* c = layer->GetFirstChild(); c; c = c->GetNextSibling()) children.push_back(c);
        for (Window* c : children) {
            // Only resizable maximized windows refill their layer, and windows flagged for it are
            // recentred.
            if (c->GetWindowState() == Window::kStateMaximized && c->TestFlags(Window::kResizable)) c->FillParent();
            if (c->TestFlags(Window::kRecenterOnResize)) c->CenterInParent();
        }
    }
    // A smaller screen must not leave a window where the user can no longer
    // grab it (it would stay out of reach until the screen grew again).
    // Windows that still can be grabbed stay where the user put them.
    if (shrank) {
        for (Window* c = g_layers.layer0->GetFirstChild(); c; c = c->GetNextSibling())
            if (!c->IsDestroyed() && c->GetWindowState() != Window::kStateMaximized &&
                !c->TestFlags(Window::kRecenterOnResize))
                c->KeepTitleBarReachable();
    }
    // The first child of layer0 is raised after the rearranging.
    if (g_layers.layer0->GetFirstChild()) RaiseWindow(g_layers.layer0->GetFirstChild());
    InputEvent e;
    e.type = kEventScreenResized;
    e.word[0] = static_cast<u32>(width);
    e.word[1] = static_cast<u32>(height);
    // Pre-order: a window before its children, until one takes it.
    std::vector<Window*> stack{g_layers.root};
    while (!stack.empty()) {
        Window* w = stack.back();
        stack.pop_back();
        // A window that takes the event stops the whole walk, not just its own subtree.
        if (w->HandleEvent(w, kEventScreenResized, e)) break;
        std::vector<Window*> kids;
        for (Window* c = w->GetFirstChild(); c; c = c->GetNextSibling()) kids.push_back(c);
        // Children are pushed in reverse, so the first child is popped and visited first.
        for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i]);
    }
    if (g_frame.redrawFlags & kRedrawDuringResize) RunIdleHook();
}

void SetMenuBar(Window* window) {
    g_layers.menuBar = window;
    if (g_layers.layer0) {
        const i32 h = window ? window->GetHeight() : 0;
        // A null menu bar puts layer0 back at the top of the screen.
        SetFrame(g_layers.layer0, Rect{0, h, g_layers.screenWidth, g_layers.screenHeight});
    }
}

Point GetScreenSize() {
    return Point{g_layers.screenWidth, g_layers.screenHeight};
}

Rect GetScreenRect() {
    return Rect{0, 0, g_layers.screenWidth, g_layers.screenHeight};
}

Window* GetLayerWindow(int which) {
    // -1 gives the root, 0 and 1 the layers, and anything else nullptr.
    switch (which) {
        case -1: return g_layers.root;
        case 0: return g_layers.layer0;
        case 1: return g_layers.layer1;
        default: return nullptr;
    }
}

void DestroyRootWindow() {
    // The drag is cancelled and queued deletions are processed before the tree goes.
    CancelDrag();
    ProcessDeferredDeletes();
    if (g_layers.root) {
        Window* root = g_layers.root;
        delete root;
        g_layers.root = g_layers.layer0 = g_layers.layer1 = nullptr;
    }
    // Windows queued after being taken out of the tree are not under the root.
    std::vector<Window*>& queue = GetDeletionState().deferredDeletes;
    while (!queue.empty()) {
        Window* w = queue.back();
        queue.pop_back();
        delete w;
    }
    // Nulled again because deleting the queued windows comes after the first reset.
    g_layers.root = g_layers.layer0 = g_layers.layer1 = nullptr;
    FocusState& focus = GetFocusState();
    focus.focusWindow = focus.hoverWindow = nullptr;
    ModalState& modal = GetModalState();
    // The base modal entry goes too, so InitWindowLayers must run before the system is used again.
    modal.modalStack.clear();
    modal.filters.clear();
}

FrameState& GetFrameState() { return g_frame; }
ScreenLayers& GetScreenLayers() { return g_layers; }

void ResetFrameState() {
    // The frame requests and layers are reset as well, dropping the layer pointers without
    // deleting them.
    g_frame = FrameState{};
    ForgetFrameRequests();
    g_layers = ScreenLayers{};
}

bool IsRunning() { return g_frame.running != 0; }
void SetRunning(bool on) { g_frame.running = on ? 1 : 0; }

void GrantQuit() {
    g_frame.quitGranted = 1;
    // Stops the run and records the quit, which RunMainLoop and SetNativeDialogMode check so they
    // do not restart it.
    g_frame.running = 0;
}
bool IsQuitGranted() { return g_frame.quitGranted != 0; }

void SetDebugOverlay(bool on) { g_frame.debugOverlay = on ? 1 : 0; }
bool IsDebugOverlayOn() { return g_frame.debugOverlay != 0; }
void SetDirtyRectOutlines(bool on) { g_frame.debugOutlines = on ? 1 : 0; }
bool AreDirtyRectOutlinesOn() { return g_frame.debugOutlines != 0; }

}  // namespace pirn
