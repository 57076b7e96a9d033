// Window: tree, flags, geometry, hit test and lifecycle.

#include "ui/window.h"

#include <algorithm>
#include <cstring>

#include "ui/frame_step.h"
#include "ui/window_metrics.h"
#include "ui/window_overview.h"
#include "ui/window_system.h"
#include "ui/window_system_internal.h"

namespace pirn {

// ---- rectangles ----

void RectUnion(const Rect& a, const Rect& b, Rect* out) {
    // An `a` with zero width or height is treated as no area, so the result is `b` alone. For
    // example, a = {0,0,0,0} and b = {10,10,20,20} give {10,10,20,20}, not {0,0,20,20}. `b` gets
    // no such check.
    if (a.Width() == 0 || a.Height() == 0) {
        *out = b;
        return;
    }
    *out = Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool RectIntersect(Rect* a, const Rect& b) {
    // Only edges that lie strictly apart reject, so rectangles that merely touch still intersect.
    // For example, a = {0,0,10,10} and b = {10,0,20,10} leave a = {10,0,10,10} and return true. On
    // rejection `a` is zeroed.
    if (a->left > b.right || b.left > a->right || a->top > b.bottom || b.top > a->bottom) {
        *a = Rect{};
        return false;
    }
    *a = Rect{std::max(a->left, b.left), std::max(a->top, b.top), std::min(a->right, b.right),
              std::min(a->bottom, b.bottom)};
    return true;
}

bool RectsOverlapArea(const Rect& a, const Rect& b) {
    // The comparisons are strict and empty rectangles are excluded, so shared edges or a zero-size
    // rectangle never count as overlap, unlike RectIntersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom &&
           !a.IsEmpty() && !b.IsEmpty();
}

bool RectContains(const Rect& outer, const Rect& inner) {
    // All four edges compare inclusively, so a rectangle contains itself.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

Rect OffsetRect(const Rect& r, i32 dx, i32 dy) {
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

namespace {

Point ParentClientOrigin(const Window* w) {
    // The screen position of the parent's client area, or (0,0) for a window with no parent.
    // Frames given relative to the parent are shifted by this amount.
    const Window* p = w->GetParent();
    return p ? p->GetClientOrigin() : Point{0, 0};
}

Window* FirstVisibleNextSibling(const Window* w) {
    // Siblings run front to back (firstChild_ is the front, as RaiseWindow keeps it), so this is
    // the nearest shown window behind `w`.
    for (Window* s = w->GetNextSibling(); s; s = s->GetNextSibling())
        if (s->IsVisible()) return s;
    return nullptr;
}

bool TearingDown() {
    // True when the root layer window is gone or already detached. Destruction and hiding then
    // skip raising, focus handover and redraw.
    const Window* root = GetLayerWindow(-1);
    return !root || WindowInternals::IsDetached(root);
}

// Whether the window may hold the keys: shown, and neither it nor a window
// around it on its way out.
bool CanTakeKeys(const Window* w) {
    if (!w) return false;
    // The walk starts at `w` itself, so a destroyed or detached window or ancestor rules it out
    // before visibility is asked.
    for (const Window* p = w; p; p = p->GetParent())
        if (p->IsDestroyed() || WindowInternals::IsDetached(p)) return false;
    return w->IsShownOnScreen();
}

// The keys were left with nobody (their holder went: a box, or an editor
// closed right after its box gave them back): the end of the focus chain of
// the first layer that has a shown one takes them, else the front shown
// window of the desktop. Typing and Control+S must never go nowhere until a
// click; a chain that led into a closed window leads nowhere now, and a
// hidden end (a menu) would take every key unseen.
void HandOnTheKeys() {
    FocusState& focus = GetFocusState();
    const Window* root = GetLayerWindow(-1);
    // The layers are the root's children. Each layer's focus chain is followed through focusChild_
    // down to its deepest window.
    for (Window* layer = root ? root->GetFirstChild() : nullptr; layer; layer = layer->GetNextSibling()) {
        Window* end = layer->GetFocusChild();
        if (!end) continue;
        while (end->GetFocusChild()) end = end->GetFocusChild();
        if (!CanTakeKeys(end)) continue;
        focus.focusWindow = end;
        end->InvalidateFrame();
        return;
    }
    // The front one that can hold them (a window may have nothing in it that
    // takes the keys).
    const Window* desktop = GetLayerWindow(0);
    // The loop stops once ActivateWindow has set a focus window. A window it leaves without one is
    // passed over for the next.
    for (Window* w = desktop ? desktop->GetFirstChild() : nullptr; w && !focus.focusWindow; w = w->GetNextSibling())
        if (CanTakeKeys(w)) ActivateWindow(w, kFocusByProgram);
}

}  // namespace

// Splices the window out of the sibling list, moving the parent's first or last pointer when it
// sat at an end, and decrements childCount_. RaiseWindow and LowerWindow reset parent_ and
// re-increment the count after calling it.
void Window::UnlinkFromParent() {
    Window* p = parent_;
    if (!p) return;
    if (prevSibling_) prevSibling_->nextSibling_ = nextSibling_;
    else p->firstChild_ = nextSibling_;
    if (nextSibling_) nextSibling_->prevSibling_ = prevSibling_;
    else p->lastChild_ = prevSibling_;
    prevSibling_ = nextSibling_ = nullptr;
    parent_ = nullptr;
    p->childCount_--;
}

// ---- construction and destruction ----

Window::Window(u32 initialFlags, Window* parentWindow) {
    // The font is taken from the parent once, at construction.
    font_ = parentWindow ? parentWindow->font_ : nullptr;
    // A C++ constructor dispatches only to Window's own overrides, so Window::OnFlagsChanged sees
    // the initial flags. AddFlags then sets kEnabled whatever `initialFlags` held.
    SetFlags(initialFlags);
    AddFlags(kEnabled);
    // A non-root window with no parent goes under layer 1 when it has kPopup, otherwise under
    // layer 0. A root-flagged window is attached only to a parent given explicitly.
    if (!(flags_ & kRootFlag)) {
        Window* p = parentWindow;
        if (!p) p = GetLayerWindow((flags_ & kPopup) ? 1 : 0);
        if (p) pirn::SetParent(this, p);
    } else if (parentWindow) {
        pirn::SetParent(this, parentWindow);
    }
    // Places the window at its parent's client origin with an empty frame, which ConstrainFrame
    // may enlarge to the minimum size.
    pirn::SetFrame(this, Rect{});
}

Window::~Window() {
    // kDetached is set first so that checks made while the subtree is taken apart see it as
    // leaving. That includes the children's parentAlive test, CanTakeKeys and IsShownOnScreen.
    drawState_ |= kDetached;
    const bool tearingDown = TearingDown();
    // Nothing in the window system may point into this subtree once it goes.
    ForgetWindowSubtree(this);
    // Owned windows are destroyed with this one, except during teardown.
    ReleaseOwnership(tearingDown);

    // Leave the tab ring (a ring of two leaves the other window on its own).
    if (tabPrev_ && tabPrev_->tabNext_ == this) tabPrev_->tabNext_ = tabNext_;
    if (tabNext_ && tabNext_->tabPrev_ == this) tabNext_->tabPrev_ = tabPrev_;
    tabNext_ = tabPrev_ = nullptr;

    // The old area, shadow included, is kept for the forced redraw at the end, once the window no
    // longer draws there.
    const Rect oldArea = GetFrameWithShadow();
    Window* oldParent = parent_;
    // Handover happens only when this was the front child of a layer (a root-flagged parent) and
    // the program is not shutting down.
    if (!tearingDown && oldParent && (oldParent->flags_ & kRootFlag) && !(flags_ & kRootFlag) &&
        oldParent->firstChild_ == this) {
        if (Window* next = FirstVisibleNextSibling(this)) {
            RaiseWindow(next);
            // Only the focus this window held passes on: a box that asks
            // something while a window closes behind it keeps the keyboard.
            const Window* focused = GetFocusState().focusWindow;
            if (!focused || focused == this || focused->IsDescendantOf(this)) ActivateWindow(next, kFocusByProgram);
        }
    }

    if (oldParent) {
        // The parent's focus and proxy pointers must not dangle. OnChildRemoved is skipped when
        // the parent is itself being destroyed, because its destructor marks it detached before it
        // deletes its children.
        if (oldParent->focusChild_ == this) oldParent->focusChild_ = nullptr;
        if (oldParent->focusProxy_ == this) oldParent->focusProxy_ = nullptr;
        const bool parentAlive = !(oldParent->drawState_ & kDetached);
        UnlinkFromParent();
        if (parentAlive) oldParent->OnChildRemoved(this);
    }

    while (firstChild_) delete firstChild_;

    Window* root = GetLayerWindow(-1);
    // Runs only when no window holds the keys after this subtree was forgotten.
    if (!tearingDown && !GetFocusState().focusWindow) HandOnTheKeys();

    // Cleared so that GetTitle returns nullptr for the rest of destruction.
    hasTitle_ = false;
    title_.clear();
    if (!tearingDown) {
        // Forced: this window no longer counts as visible.
        if (root) root->InvalidateRect(oldArea, true);
        if (IsOverviewActive()) RequestOverviewLayout();
    }
    DestroySignal(focusLost);
    DisconnectAll();
}

// ---- slots with base behaviour ----

const char* Window::GetClassName() const { return "Window"; }

// Grows a frame below the minimum size from the edge that did not move. For example, old
// {0,0,100,100} and proposed {50,0,100,100} with a minimum width of 80: the right edge is
// unchanged, so left becomes 100 - 80 = 20. Collapsed windows keep their short frame.
void Window::ConstrainFrame(const Rect& old, const Rect& proposed, Rect* out) {
    *out = proposed;
    if (windowState_ == kStateCollapsed) return;
    Point minimum;
    GetMinimumSize(&minimum, Point{0, 0});
    if (out->Width() < minimum.x) {
        if (proposed.left == old.left) out->right = out->left + minimum.x;
        else if (proposed.right == old.right) out->left = out->right - minimum.x;
        else out->right = out->left + minimum.x;
    }
    if (out->Height() < minimum.y) {
        if (proposed.top == old.top) out->bottom = out->top + minimum.y;
        else if (proposed.bottom == old.bottom) out->top = out->bottom - minimum.y;
        else out->bottom = out->top + minimum.y;
    }
}

i32 Window::GetBorderSize() const {
    const WindowMetrics m = GetWindowMetrics();
    // A window with both flags gets the thick size.
    if (flags_ & kThickBorder) return m.thickBorder;
    if (flags_ & kThinBorder) return m.thinBorder;
    return 0;
}

void Window::CalcClientRect(const Rect& f, Rect* out) {
    const WindowMetrics m = GetWindowMetrics();
    const i32 b = GetBorderSize();
    Rect c = f;
    // The border comes off only the edges set in borderEdges_.
    if (borderEdges_ & kEdgeLeft) c.left += b;
    if (borderEdges_ & kEdgeTop) c.top += b;
    if (borderEdges_ & kEdgeRight) c.right -= b;
    if (borderEdges_ & kEdgeBottom) c.bottom -= b;
    if (flags_ & kTitleBar) {
        // A thick border adds one more border width below the title bar, on top of the top edge's.
        c.top += m.titleBarHeight;
        if (flags_ & kThickBorder) c.top += b;
    }
    // A frame smaller than its borders has an empty client area, never an
    // inverted one.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    *out = c;
}

// Only a thick border adds to the minimum. A title bar adds its height, plus two thick-border
// widths when the border is not thick. For example, content (0,0), thick border 4 on all edges and
// title 20 give (8, 28). With kLargeMinimum the title part is dropped and 64 is added each way,
// giving (72, 72).
void Window::GetMinimumSize(Point* out, Point content) {
    const WindowMetrics m = GetWindowMetrics();
    i32 w = content.x;
    i32 h = content.y;
    if (flags_ & kThickBorder) {
        const i32 b = m.thickBorder;
        if (borderEdges_ & kEdgeLeft) w += b;
        if (borderEdges_ & kEdgeRight) w += b;
        if (borderEdges_ & kEdgeTop) h += b;
        if (borderEdges_ & kEdgeBottom) h += b;
    }
    i32 titlePart = 0;
    if (flags_ & kTitleBar) {
        titlePart = m.titleBarHeight;
        if (!(flags_ & kThickBorder)) titlePart += 2 * m.thickBorder;
    }
    h += titlePart;
    if (flags_ & kLargeMinimum) {
        h -= titlePart;
        w += 64;
        h += 64;
    }
    *out = Point{w, h};
}

int Window::OnCloseRequest(int byUser) {
    // A modal loop running for this window ends with result 0 first. The method always returns 1,
    // so Close goes on to destroy the window.
    if (IsModal(this, false)) EndModalEntryOf(this, 0, /*byClose=*/false);
    return 1;
}

void Window::OnFlagsChanged(u32 changed) {
    if (changed & kVisible) {
        if (!(flags_ & kVisible)) {
            InvalidateRect(GetFrameWithShadow(), true);
            // Hiding the front-most window hands the front to the next one.
            if (parent_ && parent_->firstChild_ == this && !TearingDown()) {
                if (Window* next = FirstVisibleNextSibling(this)) {
                    RaiseWindow(next);
                    ActivateWindow(next, kFocusByProgram);
                }
            } else if (parent_ && (parent_->flags_ & kRootFlag) && !TearingDown()) {
                // A window further back that held the keys (the Log Viewer
                // hidden by its close box) hands them to the front one: a
                // hidden window would take every key unseen.
                const Window* focused = GetFocusState().focusWindow;
                // Focus moves only when it was inside the hidden window.
                if (focused && (focused == this || focused->IsDescendantOf(this)))
                    if (Window* front = FrontShownChild(parent_, this)) ActivateWindow(front, kFocusByProgram);
            }
            UpdateHover();
        } else {
            InvalidateFrame();
            UpdateHover();
        }
        // The front shown window draws the active title bar; showing or
        // hiding this one may take that look from the front one of the
        // others or hand it to it: that one is drawn again whole.
        if (parent_ && (parent_->flags_ & kRootFlag) && !TearingDown())
            if (Window* other = FrontShownChild(parent_, this)) other->InvalidateFrame();
    }
    if (changed & kEnabled) InvalidateFrame();
    // The redraw covers the frame plus the shadow strip right and below.
    if ((changed & kShadow) && (flags_ & kVisible)) {
        Rect r = frame_;
        r.right += kShadowSize;
        r.bottom += kShadowSize;
        InvalidateRect(r, false);
    }
    // Changing decorations moves the client origin. Children are shifted by the origin's delta so
    // they keep their place in the client area, then the client size is restored by resizing the
    // frame. For example, adding a title bar 20 high moves the children down 20 and makes the
    // frame 20 taller.
    if (changed & (kVisible | kEnabled | kTitleBar | kThinBorder | kThickBorder)) {
        const Point oldOrigin = GetClientOrigin();
        const Point oldClientSize = GetClientSize();
        ReapplyFrame();
        if (changed & (kTitleBar | kThinBorder | kThickBorder)) {
            const Point newOrigin = GetClientOrigin();
            const i32 dx = newOrigin.x - oldOrigin.x;
            const i32 dy = newOrigin.y - oldOrigin.y;
            if (dx || dy)
                for (Window* c = firstChild_; c; c = c->nextSibling_) ShiftWindowTree(c, dx, dy);
            SetClientSize(oldClientSize.x, oldClientSize.y);
        }
    }
    // A window that stops or starts taking focus is dropped as its parent's focus child.
    if ((changed & kTakesFocus) && parent_ && parent_->focusChild_ == this) parent_->focusChild_ = nullptr;
}

u32 Window::HitTest(Point p) {
    // `p` is in screen coordinates. The right and bottom edges count as inside, and the client
    // area is tested before any frame part.
    if (p.x < frame_.left || p.x > frame_.right || p.y < frame_.top || p.y > frame_.bottom) return kPartNone;
    if (p.x >= client_.left && p.x <= client_.right && p.y >= client_.top && p.y <= client_.bottom)
        return kPartClient;
    const WindowMetrics m = GetWindowMetrics();
    const i32 b = m.thickBorder;
    // From here coordinates are frame-relative, the same space GetTitleButtonRect returns.
    const i32 x = p.x - frame_.left;
    const i32 y = p.y - frame_.top;
    u32 part = 0;
    if (flags_ & kTitleBar) {
        if (x >= b && x <= client_.Width() + b && y >= b && y <= m.titleBarHeight + b) {
            part = kPartTitle;
            for (int i = 0; i < 3; i++) {
                Rect r;
                if (GetTitleButtonRect(i, &r) && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                    // Buttons are numbered from the right, and their part bits follow kPartButton0
                    // by shifting.
                    part = kPartButton0 << i;
                    break;
                }
            }
        }
    }
    // Without a thick border there are no resize edges. The result is the title or button part,
    // else kPartOtherFrame.
    if (!(flags_ & kThickBorder)) return part ? part : kPartOtherFrame;
    if (part & (kPartButton0 | kPartButton1 | kPartButton2)) return part;
    // Top beats bottom and left beats right. A corner gives two bits, such as kPartTop |
    // kPartLeft, possibly combined with kPartTitle.
    if (borderEdges_ & kEdgeTop && y < b) part |= kPartTop;
    else if (borderEdges_ & kEdgeBottom && y >= frame_.Height() - b) part |= kPartBottom;
    if (borderEdges_ & kEdgeLeft && x < b) part |= kPartLeft;
    else if (borderEdges_ & kEdgeRight && x >= frame_.Width() - b) part |= kPartRight;
    return part ? part : kPartOtherFrame;
}

bool Window::GetTitleButtonRect(int button, Rect* out) const {
    // Button `i` exists only when flag kCloseBox << i is set.
    if (button < 0 || button > 2 || !(flags_ & kTitleBar) || !(flags_ & (kCloseBox << button))) return false;
    const WindowMetrics m = GetWindowMetrics();
    const i32 b = m.thickBorder;
    int n = 0;
    // `n` counts the present buttons with a lower index; each one shifts this button left by its
    // width plus 2b. For example, width 16, b = 2 and client width 200, with buttons 0 and 1
    // present: button 1 has n = 1 and right = 180, so it spans x 164 to 180 from y 4.
    for (int i = 0; i < button; i++)
        if (flags_ & (kCloseBox << i)) n++;
    const i32 right = client_.Width() - n * (m.titleButtonWidth + 2 * b);
    *out = Rect{right - m.titleButtonWidth, 2 * b, right, 2 * b + m.titleButtonHeight};
    return true;
}

void Window::SetTitle(const char* text) {
    // A null text makes GetTitle return nullptr, which FindWindowByTitle can match with a null
    // title.
    if (text) {
        title_ = text;
        hasTitle_ = true;
    } else {
        title_.clear();
        hasTitle_ = false;
    }
    if (flags_ & kTitleBar) {
        const WindowMetrics m = GetWindowMetrics();
        const i32 b = GetBorderSize();
        // Only the strip from the frame top through the title bar is redrawn.
        InvalidateRect(Rect{frame_.left, frame_.top, frame_.right, frame_.top + 2 * b + m.titleBarHeight}, false);
    }
}

const char* Window::GetTitle() const { return hasTitle_ ? title_.c_str() : nullptr; }

// ---- tree ----

Window* Window::GetTopLevel() {
    // Walks up to the window whose parent is a layer (root-flagged). It returns nullptr for root
    // windows and for windows not under any root.
    if (flags_ & kRootFlag) return nullptr;
    Window* w = this;
    while (w->parent_ && !(w->parent_->flags_ & kRootFlag)) w = w->parent_;
    return w->parent_ ? w : nullptr;
}

bool Window::IsDescendantOf(const Window* ancestor) const {
    // A window counts as a descendant of itself.
    for (const Window* w = this; w; w = w->parent_)
        if (w == ancestor) return true;
    return false;
}

void Window::DestroyChildren() {
    // firstChild_ is read afresh on each pass because unlinking changes it. Each child hears
    // OnParentChanged and the parent hears OnChildRemoved before the child is unlinked and
    // destroyed.
    while (Window* c = firstChild_) {
        c->OnParentChanged(this, nullptr);
        OnChildRemoved(c);
        if (focusChild_ == c) focusChild_ = nullptr;
        if (focusProxy_ == c) focusProxy_ = nullptr;
        c->UnlinkFromParent();
        DestroyWindow(c);
    }
}

void Window::SetOwner(Window* owner) {
    if (owner == owner_) return;
    // Walking the new owner's chain catches cycles; such an owner is refused silently.
    for (const Window* o = owner; o; o = o->owner_)
        if (o == this) return;  // would own itself
    if (owner_) {
        auto& list = owner_->owned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    owner_ = owner;
    if (owner_) owner_->owned_.push_back(this);
}

// Each owned window's owner_ is cleared before DestroyWindow, so its own SetOwner(nullptr) returns
// at once and never edits this list.
void Window::ReleaseOwnership(bool tearingDown) {
    SetOwner(nullptr);
    // Whatever deletes this window (its own destruction, a parent's, the
    // whole tree's) takes what it owns along; at teardown the tree deletes
    // them anyway.
    const std::vector<Window*> owned = std::move(owned_);
    owned_.clear();
    for (Window* w : owned) {
        w->owner_ = nullptr;
        if (!tearingDown && !(w->drawState_ & kDetached)) DestroyWindow(w);
    }
}

void Window::SetTabNext(Window* w) {
    // Sets only this window's next link and w's back link. The old next window's tabPrev_ is left
    // as it was.
    tabNext_ = w;
    if (w) w->tabPrev_ = this;
}

Window* Window::SetFocusProxy(Window* proxy) {
    // Returns the previous proxy. HasFocus treats focus on the proxy as focus on this window.
    Window* old = focusProxy_;
    focusProxy_ = proxy;
    return old;
}

void Window::SetCursor(u32 cursorId, bool now) {
    cursor_ = cursorId;
    if (now) UpdateHover();
}

// Parenting appends at the back, then RaiseWindow moves the window to the front, so a newly
// parented window is frontmost. A focus-taking window becomes the new parent's focus child. A null
// `np` leaves the window detached.
void SetParent(Window* w, Window* np) {
    Window* old = w->parent_;
    if (old == np) return;
    if (old) {
        if (old->focusChild_ == w) old->focusChild_ = nullptr;
        if (old->focusProxy_ == w) old->focusProxy_ = nullptr;
    }
    if (np && (w->flags_ & Window::kTakesFocus)) np->focusChild_ = w;
    w->OnParentChanged(old, np);
    if (old) old->OnChildRemoved(w);
    w->UnlinkFromParent();
    if (!np) return;
    w->parent_ = np;
    w->prevSibling_ = np->lastChild_;
    w->nextSibling_ = nullptr;
    if (np->lastChild_) np->lastChild_->nextSibling_ = w;
    else np->firstChild_ = w;
    np->lastChild_ = w;
    np->childCount_++;
    RaiseWindow(w);
    np->OnChildAdded(w);
}

void RaiseWindow(Window* w) {
    // A window already in front, a root window or a parentless window is left alone.
    if (!w || !w->parent_ || (w->flags_ & Window::kRootFlag) || w->parent_->firstChild_ == w) return;
    Window* p = w->parent_;
    // The window that was in front loses its active title bar: drawn again
    // whole, not only where something passes over it later.
    Window* formerFront = FrontShownChild(p, nullptr);
    w->UnlinkFromParent();
    w->parent_ = p;
    w->nextSibling_ = p->firstChild_;
    w->prevSibling_ = nullptr;
    // `p->firstChild_` is non-null here because `w` was not the first child.
    p->firstChild_->prevSibling_ = w;
    p->firstChild_ = w;
    p->childCount_++;
    w->InvalidateFrame();
    if (formerFront) formerFront->InvalidateFrame();
}

void LowerWindow(Window* w) {
    if (!w || !w->parent_ || (w->flags_ & Window::kRootFlag) || w->parent_->lastChild_ == w) return;
    Window* p = w->parent_;
    // This records whether `w` was the front shown child, so the window that becomes front
    // afterwards can be redrawn with the active look.
    const bool wasFront = FrontShownChild(p, nullptr) == w;
    w->UnlinkFromParent();
    w->parent_ = p;
    w->prevSibling_ = p->lastChild_;
    w->nextSibling_ = nullptr;
    p->lastChild_->nextSibling_ = w;
    p->lastChild_ = w;
    p->childCount_++;
    w->InvalidateFrame();
    if (wasFront)
        if (Window* front = FrontShownChild(p, nullptr)) front->InvalidateFrame();  // now active
}

namespace {
bool StringsMatch(const char* a, const char* b) {
    // A null string matches only another null.
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

Window* FindInTree(Window* w, const char* titleText, const char* className) {
    // The search is depth-first, parent before children and front child first; the first match
    // wins.
    if (StringsMatch(w->GetTitle(), titleText) && StringsMatch(w->GetClassName(), className)) return w;
    for (Window* c = w->GetFirstChild(); c; c = c->GetNextSibling())
        if (Window* hit = FindInTree(c, titleText, className)) return hit;
    return nullptr;
}
}  // namespace

Window* FindWindowByTitle(const char* titleText, const char* className) {
    Window* root = GetLayerWindow(-1);
    return root ? FindInTree(root, titleText, className) : nullptr;
}

// ---- flags ----

void Window::SetFlags(u32 word) {
    // The XOR gives the bits that differ. OnFlagsChanged runs only when some bit changed.
    const u32 changed = flags_ ^ word;
    flags_ = word;
    if (changed) OnFlagsChanged(changed);
}
void Window::AddFlags(u32 bits) { SetFlags(flags_ | bits); }
void Window::RemoveFlags(u32 bits) { SetFlags(flags_ & ~bits); }
void Window::SetEnabled(bool on) { on ? AddFlags(kEnabled) : RemoveFlags(kEnabled); }
void Window::SetVisible(bool on) { on ? AddFlags(kVisible) : RemoveFlags(kVisible); }
void SetVisible(Window* w, bool on) { w->SetVisible(on); }

bool Window::IsShownOnScreen() const {
    if (!(flags_ & kVisible)) return false;
    for (const Window* w = parent_; w; w = w->parent_) {
        // The walk stops at the first detached ancestor, whose ancestors are then not checked. A
        // collapsed ancestor hides everything below it.
        if (w->drawState_ & kDetached) break;
        if (!(w->flags_ & kVisible) || w->windowState_ == kStateCollapsed) return false;
    }
    return true;
}

void Window::SetBorderEdges(u32 mask) {
    // Ignored on windows without a border. OnFlagsChanged is called with the border bits so the
    // frame and children are reapplied even though flags_ did not change.
    if (!(flags_ & (kThinBorder | kThickBorder))) return;
    borderEdges_ = mask & kEdgeAll;
    OnFlagsChanged(kThinBorder | kThickBorder);
}

// ---- geometry ----

void ShiftWindowTree(Window* w, i32 dx, i32 dy) {
    // Moves both the current and previous rectangles of the whole subtree, without calling OnMove
    // and without invalidating.
    w->frame_ = OffsetRect(w->frame_, dx, dy);
    w->client_ = OffsetRect(w->client_, dx, dy);
    w->prevFrame_ = OffsetRect(w->prevFrame_, dx, dy);
    w->prevClient_ = OffsetRect(w->prevClient_, dx, dy);
    for (Window* c = w->firstChild_; c; c = c->nextSibling_) ShiftWindowTree(c, dx, dy);
}

Rect Window::GetFrameWithShadow() const {
    Rect r = frame_;
    if (flags_ & kShadow) {
        r.right += kShadowSize;
        r.bottom += kShadowSize;
    }
    return r;
}

// `relative` is given in parent-client coordinates and stored in screen coordinates. The clamp
// keeps every coordinate within ±16777216.
void SetFrame(Window* w, const Rect& relative) {
    const Point origin = ParentClientOrigin(w);
    // Frames may come from remembered placements in a text file: keep every
    // coordinate far from where sums of them could overflow.
    constexpr i32 kLimit = 1 << 24;
    auto clamp = [](i32 v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); };
    const Rect bounded{clamp(relative.left), clamp(relative.top), clamp(relative.right), clamp(relative.bottom)};
    const Rect proposed = OffsetRect(bounded, origin.x, origin.y);
    Rect constrained;
    w->ConstrainFrame(w->frame_, proposed, &constrained);
    Rect newClient;
    w->CalcClientRect(constrained, &newClient);

    const Rect oldFrame = w->frame_;
    const Rect oldClient = w->client_;
    const Rect oldArea = w->GetFrameWithShadow();
    w->frame_ = constrained;
    w->client_ = newClient;
    // normalFrame_ follows the frame only in the normal state, so maximized and collapsed frames
    // never overwrite it.
    if (w->windowState_ == Window::kStateNormal) w->normalFrame_ = OffsetRect(constrained, -origin.x, -origin.y);
    // While the overview runs, windows it placed keep their previous rectangles.
    if (!(IsOverviewActive() && (w->drawState_ & Window::kPlacedByOverview))) {
        w->prevFrame_ = w->frame_;
        w->prevClient_ = w->client_;
    }
    const bool moved = oldFrame.left != constrained.left || oldFrame.top != constrained.top;
    if (moved) {
        const i32 dx = constrained.left - oldFrame.left;
        const i32 dy = constrained.top - oldFrame.top;
        for (Window* c = w->firstChild_; c; c = c->nextSibling_) ShiftWindowTree(c, dx, dy);
        // Children are shifted before OnMove, so handlers see the subtree at its new place.
        w->OnMove(Point{oldFrame.left, oldFrame.top}, Point{constrained.left, constrained.top});
    }
    const bool resized = oldFrame.Width() != constrained.Width() || oldFrame.Height() != constrained.Height() ||
                         oldClient.Width() != newClient.Width() || oldClient.Height() != newClient.Height();
    if (resized) w->Layout();
    // The redraw covers the union of the old and new areas, shadow included.
    if ((moved || resized || oldClient != newClient) && w->IsShownOnScreen()) {
        UpdateHover();
        Rect area;
        RectUnion(oldArea, w->GetFrameWithShadow(), &area);
        w->InvalidateRect(area, false);
    }
}

void SetPosition(Window* w, i32 x, i32 y) {
    const Rect f = w->GetFrame();
    SetFrame(w, MakeRect(x, y, f.Width(), f.Height()));
}

void SetSize(Window* w, i32 width, i32 height) {
    const Rect f = w->GetFrame();
    SetFrame(w, MakeRect(f.left, f.top, width, height));
}

void Window::SetPosition(i32 x, i32 y) { pirn::SetPosition(this, x, y); }
void Window::SetSize(i32 w, i32 h) { pirn::SetSize(this, w, h); }

void Window::SetClientSize(i32 w, i32 h) {
    // The decorations are measured on a frame that surely holds them: a
    // frame smaller than its title bar and borders has no client area to
    // measure against.
    constexpr i32 kRoom = 4096;
    // Decorations are measured on a frame 4096 larger than asked for. For example, a thick border
    // of 4 on all edges and a 20 title give client = probe - 8 wide and probe - 32 high, so the
    // call becomes SetSize(w + 8, h + 32).
    const Rect probe = OffsetRect(Rect{0, 0, std::max(w, 0) + kRoom, std::max(h, 0) + kRoom}, frame_.left, frame_.top);
    Rect client;
    CalcClientRect(probe, &client);
    SetSize(w + probe.Width() - client.Width(), h + probe.Height() - client.Height());
}

void Window::FillParent() {
    if (!parent_) return;
    SetFrame(this, Rect{0, 0, parent_->client_.Width(), parent_->client_.Height()});
}

void Window::ReapplyFrame() { SetFrame(this, GetFrame()); }

void Window::CenterInParent() {
    if (!parent_) return;
    // A window wider or taller than the parent's client area is pinned to 0 on that axis, not
    // centered off its start. The window is raised after moving.
    const i32 x = std::max(0, (parent_->client_.Width() - frame_.Width()) / 2);
    const i32 y = std::max(0, (parent_->client_.Height() - frame_.Height()) / 2);
    SetPosition(x, y);
    RaiseWindow(this);
}

// Checks against the desktop layer's client area. The window is also shrunk to fit, and left and
// top win over right and bottom.
void Window::KeepOnScreen() {
    const Window* layer = GetLayerWindow(0);
    if (!layer) return;
    const Rect area = layer->client_;
    const i32 w = std::min(frame_.Width(), area.Width());
    const i32 h = std::min(frame_.Height(), area.Height());
    i32 left = frame_.left;
    i32 top = frame_.top;
    if (left + w > area.right) left = area.right - w;
    if (top + h > area.bottom) top = area.bottom - h;
    // Also never above or left of the screen, where the title bar could not
    // be grabbed again.
    if (left < area.left) left = area.left;
    if (top < area.top) top = area.top;
    const Point origin = ParentClientOrigin(this);
    SetFrame(this, MakeRect(left - origin.x, top - origin.y, w, h));
}

namespace {

// How much of a title bar must show for the pointer to grab it comfortably.
constexpr i32 kReachableTitleWidth = 64;

}  // namespace

void Window::KeepTitleBarReachable() {
    const Window* layer = GetLayerWindow(0);
    // Applies only to desktop-layer children with a non-empty frame.
    if (!layer || parent_ != layer || frame_.IsEmpty()) return;
    const Rect area = layer->client_;
    // The strip is the title bar when there is one, otherwise the whole frame.
    const Rect strip{frame_.left, frame_.top, frame_.right, (flags_ & kTitleBar) ? client_.top : frame_.bottom};
    Rect shown = strip;
    // Reachable means the strip's full height is on screen and at least min(width, 64) of its
    // width.
    if (RectIntersect(&shown, area) && shown.Height() == strip.Height() &&
        shown.Width() >= std::min(strip.Width(), kReachableTitleWidth))
        return;
    i32 left = frame_.left;
    i32 top = frame_.top;
    if (frame_.right > area.right) left = area.right - frame_.Width();
    // The window is pulled back from right and bottom first; left and top then win.
    if (frame_.bottom > area.bottom) top = area.bottom - frame_.Height();
    left = std::max(left, area.left);
    top = std::max(top, area.top);
    const Point origin = ParentClientOrigin(this);
    SetPosition(left - origin.x, top - origin.y);
}

Point NextCascadePosition() {
    ScreenLayers& layers = GetScreenLayers();
    i32& offset = layers.cascadeOffset;
    // Returns 64 plus the offset before the step of 48. The offset resets once it would put a 560
    // window past the screen. For example, on 1024x768 the offsets go 0, 48, 96, 144, 192; when
    // the step reaches 240, 800 > 768, so the next call is back at (64, 64).
    const i32 d = offset;
    offset += 48;
    if (offset + 560 > layers.screenWidth || offset + 560 > layers.screenHeight) offset = 0;
    return Point{64 + d, 64 + d};
}

Rect Window::GetFrame() const {
    const Point o = ParentClientOrigin(this);
    return OffsetRect(frame_, -o.x, -o.y);
}

Point Window::GetPosition() const {
    const Rect f = GetFrame();
    return Point{f.left, f.top};
}

void Window::ClientToScreenPoints(Point* p, int n) const {
    for (int i = 0; i < n; i++) p[i] = Point{p[i].x + client_.left, p[i].y + client_.top};
}
void Window::ScreenToClientPoints(Point* p, int n) const {
    for (int i = 0; i < n; i++) p[i] = Point{p[i].x - client_.left, p[i].y - client_.top};
}
void Window::ClientToScreenRects(Rect* r, int n) const {
    for (int i = 0; i < n; i++) r[i] = OffsetRect(r[i], client_.left, client_.top);
}
void Window::ScreenToClientRects(Rect* r, int n) const {
    for (int i = 0; i < n; i++) r[i] = OffsetRect(r[i], -client_.left, -client_.top);
}
void Window::FrameToScreenPoints(Point* p, int n) const {
    for (int i = 0; i < n; i++) p[i] = Point{p[i].x + frame_.left, p[i].y + frame_.top};
}
void Window::ScreenToFramePoints(Point* p, int n) const {
    for (int i = 0; i < n; i++) p[i] = Point{p[i].x - frame_.left, p[i].y - frame_.top};
}

Window::Placement Window::GetPlacement() const {
    Placement p;
    p.state = windowState_;
    // For a collapsed or maximized window the normal frame is reported, so restoring a placement
    // brings back the normal size.
    p.frame = (windowState_ == kStateCollapsed || windowState_ == kStateMaximized) ? normalFrame_ : GetFrame();
    return p;
}

void Window::SetPlacement(const Placement& p) {
    // The frame is set and kept on screen before the state is applied. Maximizing therefore starts
    // from the restored frame.
    SetFrame(this, p.frame);
    KeepOnScreen();
    if (p.state == kStateCollapsed) {
        SetCollapsed(1);
    } else if (p.state == kStateMaximized) {
        if (windowState_ == kStateCollapsed) SetCollapsed(0);
        if (windowState_ == kStateNormal) ToggleMaximized();
    } else {
        if (windowState_ == kStateCollapsed) SetCollapsed(0);
        if (windowState_ == kStateMaximized) ToggleMaximized();
    }
}

void Window::SetCollapsed(int how) {
    if (windowState_ == kStateDestroyed) return;
    // `how` is 1 to collapse and -1 to toggle; any other value expands.
    const bool collapse = how == 1 || (how == -1 && windowState_ != kStateCollapsed);
    if (collapse) {
        if (windowState_ == kStateCollapsed) return;
        if (windowState_ == kStateMaximized) {
            windowState_ = kStateNormal;
            SetFrame(this, normalFrame_);
        }
        const Rect f = GetFrame();
        // The state is set before SetFrame, so ConstrainFrame skips the minimum and normalFrame_
        // is not overwritten by the short frame.
        windowState_ = kStateCollapsed;
        SetFrame(this, Rect{f.left, f.top, f.right, f.top + kCollapsedHeight});
    } else {
        if (windowState_ != kStateCollapsed) return;
        // Expanding keeps the current position but takes the normal frame's size.
        windowState_ = kStateNormal;
        const Rect f = GetFrame();
        SetFrame(this, MakeRect(f.left, f.top, normalFrame_.Width(), normalFrame_.Height()));
    }
    UpdateHover();
}

void Window::ToggleMaximized() {
    if (windowState_ == kStateNormal) {
        // Only resizable windows with a thick border maximize. The state is set before FillParent,
        // so normalFrame_ keeps the frame from before.
        if ((flags_ & kThickBorder) && (flags_ & kResizable)) {
            windowState_ = kStateMaximized;
            FillParent();
        }
    } else if (windowState_ == kStateMaximized) {
        windowState_ = kStateNormal;
        SetFrame(this, normalFrame_);
        // The screen may have shrunk under the maximised window since.
        KeepTitleBarReachable();
    } else if (windowState_ == kStateCollapsed) {
        SetCollapsed(0);
    }
}

// ---- redraw helpers ----

void Window::Invalidate() { InvalidateRect(client_, false); }
void Window::InvalidateFrame() { InvalidateRect(GetFrameWithShadow(), false); }

// ---- focus and hover queries ----

bool Window::HasFocus() const {
    const Window* f = GetFocusWindow();
    return f && (f == this || (focusProxy_ && f == focusProxy_));
}

bool Window::IsHovered() const { return GetHoverWindow() == this; }

bool Window::Close(int byUser) {
    // A window already on its way out is not asked again.
    if (windowState_ == kStateDestroyed) return true;
    // A zero from OnCloseRequest vetoes the close and leaves the window as it was.
    if (!OnCloseRequest(byUser)) return false;
    DestroyWindow(this);
    return true;
}

}  // namespace pirn
