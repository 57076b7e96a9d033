// Menu bar and popup menus: entries, columns, placement, keys, initial
// letters, mouse and drawing.

#include "ui/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/os/key_codes.h"
#include "platform/os/os_beep.h"
#include "ui/frame_step.h"
#include "ui/skin.h"
#include "ui/text_layout.h"
#include "ui/window_renderer.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

// Grey used for the titles of disabled entries.
constexpr u32 kDisabledTextColor = 0xFF808080u;
// Title given to every separator by AddSeparator, which also gives it id -1.
constexpr const char* kSeparatorTitle = "<---separator--->";

// Area of r that lies on the screen, 0 when it lies wholly off screen; the i64 product keeps two
// i32 sides from overflowing.
i64 VisibleArea(const Rect& r) {
    Rect a = r;
    if (!RectIntersect(&a, GetScreenRect())) return 0;
    return static_cast<i64>(a.Width()) * a.Height();
}

// The candidate with the most area on screen, the earlier one on ties.
Rect MostOnScreen(const Rect (&candidates)[4]) {
    int best = 0;
    i64 bestArea = VisibleArea(candidates[0]);
    // Only a strictly larger area replaces the best, so among equal candidates the one listed
    // first wins; with all four wholly on screen, candidates[0] is kept.
    for (int i = 1; i < 4; ++i) {
        const i64 area = VisibleArea(candidates[i]);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return candidates[best];
}

// The first entry that can be chosen, or null.
MenuItem* FirstSelectable(const std::vector<MenuItem*>& entries) {
    for (MenuItem* e : entries)
        if (e->IsSelectable()) return e;
    return nullptr;
}

// Position of e in entries, -1 when it is absent or null, which the key handlers treat as no
// highlight.
int IndexOf(const std::vector<MenuItem*>& entries, const MenuItem* e) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == e) return static_cast<int>(i);
    return -1;
}

// Half-open test: the right and bottom edges lie outside, so two adjacent entries never both
// contain a point.
bool Contains(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// ---- MenuItem ----

MenuItem::MenuItem(u32 flags, Window* parent) : Window(flags, parent) {}

MenuItem::~MenuItem() = default;

Rect MenuItem::ContentRect() const {
    // Entries of a column span the column's frame edges; their highlight
    // stays inside them.
    const i32 inset = place_ == Place::kBarTitle ? 0 : GetMenuFrameSize();
    // Bar titles fill their frame; column entries also leave padTop_ and padBottom_, which only
    // the first and last entry of a submenu column have, for the frame strip.
    return Rect{inset, padTop_, GetWidth() - inset, GetHeight() - padBottom_};
}

// Entries hang under this item's menu root. Children of the root become bar titles or popup-column
// entries, and children of any other entry form its submenu column, hidden unless that entry is
// open. The column is laid out again after each addition.
void MenuItem::Adopt(MenuItem* entry) {
    entry->root_ = root_;
    entry->parentEntry_ = this;
    entries_.push_back(entry);
    if (this == root_) {
        entry->place_ = root_->IsMenuBar() ? Place::kBarTitle : Place::kPopupColumn;
    } else {
        entry->place_ = Place::kSubmenuColumn;
        // A submenu shows only while its entry is open.
        pirn::SetVisible(entry, open_);
    }
    LayoutColumn();
    Invalidate();
}

void MenuItem::OnChildRemoved(Window* child) {
    // The child may be half destroyed: compare pointers only.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [child](MenuItem* e) { return static_cast<Window*>(e) == child; });
    if (it == entries_.end()) return;
    // Both pointers are cleared before the erase so that neither keeps pointing at the removed
    // child.
    if (openChild_ == *it) openChild_ = nullptr;
    if (highlighted_ == *it) highlighted_ = nullptr;
    entries_.erase(it);
    // The entries below close up (menus refilled on opening remove theirs).
    LayoutColumn();
    Invalidate();
}

void MenuItem::SetTitle(const char* text) {
    Window::SetTitle(text);
    // Column width follows the widest title, so a retitled entry makes its column lay out again.
    if (parentEntry_) parentEntry_->LayoutColumn();
}

// Width is the widest non-separator title plus kTitleExtraWidth, never below kMinimumEntryWidth;
// height adds each entry's row and a frame above and below. Example: frame 2, two rows of 18 and
// one separator of 6 give 18+18+6+4 = 46.
Point MenuItem::ColumnSize() const {
    const i32 frame = GetMenuFrameSize();
    const i32 line = GetLineHeight();
    i32 width = Menu::kMinimumEntryWidth;
    i32 height = 0;
    for (const MenuItem* e : entries_) {
        if (e->IsSeparator()) {
            height += Menu::kSeparatorHeight;
            continue;
        }
        width = std::max(width, e->GetTextWidth(e->GetTitle()) + Menu::kTitleExtraWidth);
        height += line + Menu::kEntryExtraHeight;
    }
    return Point{width, height + 2 * frame};
}

// Lays out this item's entries as a vertical column. The root popup places them in its own
// coordinates and sizes itself to the column; any other entry places its submenu entries, which
// are its children, at the columnOrigin_ set by Open. A menu bar root is laid out by LayoutBar
// instead.
void MenuItem::LayoutColumn() {
    if (this == root_ && root_->IsMenuBar()) {
        root_->LayoutBar();
        return;
    }
    const Point size = ColumnSize();
    const i32 frame = GetMenuFrameSize();
    const i32 line = GetLineHeight();
    i32 y = frame;
    for (size_t i = 0; i < entries_.size(); ++i) {
        MenuItem* e = entries_[i];
        const i32 h = e->IsSeparator() ? Menu::kSeparatorHeight : line + Menu::kEntryExtraHeight;
        if (this == root_) {
            e->padTop_ = e->padBottom_ = 0;
            SetFrame(e, Rect{0, y, size.x, y + h});
        } else {
            // Each entry paints its slice of the column, the first and the
            // last with the frame strip beside them.
            e->padTop_ = i == 0 ? frame : 0;
            e->padBottom_ = i + 1 == entries_.size() ? frame : 0;
            // Example with frame 2 and rows of 18: the first entry spans origin.y to origin.y+20,
            // the second starts at origin.y+20, and the last ends one frame below its row, so the
            // slices tile the whole column with no gap.
            const i32 top = columnOrigin_.y + y - e->padTop_;
            const i32 bottom = columnOrigin_.y + y + h + e->padBottom_;
            SetFrame(e, Rect{columnOrigin_.x, top, columnOrigin_.x + size.x, bottom});
        }
        y += h;
    }
    if (this == root_) pirn::SetSize(this, size.x, size.y);
}

void MenuItem::Open() {
    // The root, and an entry with no entries of its own, never open.
    if (entries_.empty() || this == root_) return;
    MenuItem* column = parentEntry_;
    // Only one submenu per column stays open: a sibling's is closed first.
    if (column && column->openChild_ && column->openChild_ != this) column->openChild_->Close();
    const Point size = ColumnSize();
    const i32 frame = GetMenuFrameSize();
    const Rect& f = GetFrameScreenRect();
    Rect candidates[4];
    // A bar title drops its column below the title, else above it, left-aligned and then
    // right-aligned; a column entry puts it to its right with the first row level with the entry
    // (the frame offset lifts it by the frame strip), or bottom-aligned, and then the same on its
    // left. MostOnScreen picks among these.
    if (place_ == Place::kBarTitle) {
        candidates[0] = MakeRect(f.left, f.bottom, size.x, size.y);
        candidates[1] = MakeRect(f.left, f.top - size.y, size.x, size.y);
        candidates[2] = MakeRect(f.right - size.x, f.bottom, size.x, size.y);
        candidates[3] = MakeRect(f.right - size.x, f.top - size.y, size.x, size.y);
    } else {
        candidates[0] = MakeRect(f.right, f.top - frame, size.x, size.y);
        candidates[1] = MakeRect(f.right, f.bottom + frame - size.y, size.x, size.y);
        candidates[2] = MakeRect(f.left - size.x, f.top - frame, size.x, size.y);
        candidates[3] = MakeRect(f.left - size.x, f.bottom + frame - size.y, size.x, size.y);
    }
    const Rect best = MostOnScreen(candidates);
    // The origin is kept in this entry's client coordinates, where its submenu entries live as
    // children, so LayoutColumn can place them there.
    columnOrigin_ = Point{best.left - GetClientScreenRect().left, best.top - GetClientScreenRect().top};
    LayoutColumn();
    for (MenuItem* e : entries_) pirn::SetVisible(e, true);
    open_ = true;
    if (column) {
        column->openChild_ = this;
        column->Invalidate();
    }
    Invalidate();
    // The highlight signal reports each opening; Close reports only an entry that was open.
    if (root_) root_->highlight.Emit(this);
}

void MenuItem::Close() {
    // Closing works from the deepest open submenu up; the root keeps its entries visible and only
    // loses its highlight and open child.
    if (openChild_) openChild_->Close();
    highlighted_ = nullptr;
    if (this == root_) return;
    const bool wasOpen = open_;
    open_ = false;
    for (MenuItem* e : entries_) pirn::SetVisible(e, false);
    if (parentEntry_ && parentEntry_->openChild_ == this) parentEntry_->openChild_ = nullptr;
    Invalidate();
    if (wasOpen && root_) root_->highlight.Emit(this);
}

void MenuItem::Highlight(MenuItem* entry) {
    // Only a selectable direct entry of this column can be highlighted; anything else, null
    // included, clears the highlight.
    MenuItem* target = entry && entry->IsSelectable() && entry->parentEntry_ == this ? entry : nullptr;
    // An open submenu of a different entry closes even when the highlight itself does not change.
    if (openChild_ && openChild_ != target) openChild_->Close();
    if (highlighted_ == target) return;
    if (highlighted_) highlighted_->Invalidate();
    highlighted_ = target;
    if (target) target->Invalidate();
}

// An entry with a submenu toggles it: an open one closes, a bar title outside a running bar starts
// the bar's modal run, otherwise it is highlighted and opened. A leaf ends a running modal with
// its own address as the result, read back by Popup and RunBar; outside a run it emits command at
// once.
void MenuItem::Choose() {
    if (!IsSelectable() || !root_ || this == root_) return;
    Menu* root = root_;
    if (HasSubmenu()) {
        if (open_) {
            Close();
        } else if (place_ == Place::kBarTitle && !root->IsRunning()) {
            root->RunBar(this);
        } else {
            if (parentEntry_) parentEntry_->Highlight(this);
            Open();
        }
        return;
    }
    if (root->IsRunning()) EndModal(root, static_cast<i64>(reinterpret_cast<intptr_t>(this)));
    else root->command.Emit(this);
}

// The column at the end of the openChild_ chain, or the item itself when nothing below it is open;
// keys and initial letters act on that column.
MenuItem* MenuItem::DeepestOpen() {
    MenuItem* it = this;
    while (it->openChild_) it = it->openChild_;
    return it;
}

int MenuItem::HandleEvent(Window* target, u32 type, InputEvent& event) {
    // The bar's width follows its parent or the screen, so it lays out again when the screen is
    // resized.
    if (type == kEventScreenResized && this == root_ && root_->IsMenuBar()) root_->LayoutBar();
    return Window::HandleEvent(target, type, event);
}

int MenuItem::OnKey(InputEvent& e) {
    if (!root_ || !e.IsPress()) return 0;
    Menu* root = root_;
    MenuItem* column = root->DeepestOpen();
    const std::vector<MenuItem*>& entries = column->entries_;
    // At bar level no title is open and the bar itself takes the keys: Left and Right move between
    // titles and Down opens the highlighted one.
    const bool barLevel = root->IsMenuBar() && column == root;
    const std::vector<MenuItem*>& titles = root->entries_;

    auto openTitle = [&](int index) {
        if (titles.empty()) return;
        // The index wraps both ways: with three titles, -1 opens the last and 3 the first.
        MenuItem* title = titles[size_t((index % int(titles.size()) + int(titles.size())) % int(titles.size()))];
        root->Highlight(title);
        // A title opens only when Highlight accepted it.
        if (root->highlighted_ == title && title->HasSubmenu()) {
            title->Open();
            title->Highlight(FirstSelectable(title->entries_));
        }
    };
    // Climbs from a column to the bar title it hangs under.
    auto barTitleOf = [&](MenuItem* item) {
        while (item && item->parentEntry_ != root) item = item->parentEntry_;
        return item;
    };
    // Empty or wholly disabled columns give nothing to move to.
    auto previous = [&] {
        if (entries.empty()) return;
        // With no highlight or the first entry highlighted, the highlight wraps to the last entry;
        // otherwise it moves to the nearest selectable entry above and stays put when there is
        // none.
        const int at = IndexOf(entries, column->highlighted_);
        if (at <= 0) {
            column->Highlight(entries.back());
            return;
        }
        for (int i = at - 1; i >= 0; --i)
            if (entries[size_t(i)]->IsSelectable()) {
                column->Highlight(entries[size_t(i)]);
                return;
            }
    };
    auto next = [&] {
        if (entries.empty()) return;
        // With no highlight or the last entry highlighted, the highlight wraps to the first entry;
        // otherwise it moves to the nearest selectable entry below.
        const int at = IndexOf(entries, column->highlighted_);
        if (at < 0 || at + 1 >= int(entries.size())) {
            column->Highlight(entries.front());
            return;
        }
        for (size_t i = size_t(at) + 1; i < entries.size(); ++i)
            if (entries[i]->IsSelectable()) {
                column->Highlight(entries[i]);
                return;
            }
    };
    // Right on an entry without a submenu moves on to the next bar title, in a bar menu only.
    auto open = [&] {
        MenuItem* h = column->highlighted_;
        if (h && h->HasSubmenu()) {
            h->Open();
            h->Highlight(FirstSelectable(h->entries_));
        } else if (root->IsMenuBar() && !barLevel) {
            openTitle(IndexOf(titles, barTitleOf(column)) + 1);
        }
    };
    // Left closes the deepest column and highlights its entry again; in a bar's first-level column
    // it opens the previous title instead, and at the root there is nothing to close, so Up at bar
    // level does nothing.
    auto close = [&] {
        if (column == root) return;
        if (root->IsMenuBar() && column->parentEntry_ == root) {
            openTitle(IndexOf(titles, column) - 1);
            return;
        }
        MenuItem* parent = column->parentEntry_;
        column->Close();
        if (parent) parent->Highlight(column);
    };

    switch (e.Code()) {
        case kKeyUp:
            barLevel ? close() : previous();
            return 1;
        case kKeyDown:
            barLevel ? open() : next();
            return 1;
        case kKeyLeft:
            barLevel ? previous() : close();
            return 1;
        case kKeyRight:
            barLevel ? next() : open();
            return 1;
        case kKeyEnter:
            if (column->highlighted_) column->highlighted_->Choose();
            return 1;
        case kKeyEsc:
            // Esc ends a run with 0, which Popup turns into -1 and RunBar into no command.
            if (root->IsRunning()) EndModal(root, 0);
            else root->command.Emit(nullptr);
            return 1;
        default:
            return 0;
    }
}

// Initial-letter choice, for ASCII letters and digits only, case ignored.
void MenuItem::OnChar(InputEvent& e) {
    if (!root_ || !e.IsPress()) return;
    const int c = e.Code();
    if (c < 0 || c > 127 || !std::isalnum(c)) return;
    MenuItem* column = root_->DeepestOpen();
    const std::vector<MenuItem*>& entries = column->entries_;
    if (entries.empty()) return;
    const int n = static_cast<int>(entries.size());
    // The search starts after the highlighted entry and wraps: with four entries and the third
    // highlighted it tries indices 3, 0, 1, 2; with none highlighted (at -1) it starts at 0. No
    // match beeps.
    const int at = IndexOf(entries, column->highlighted_);
    for (int k = 0; k < n; ++k) {
        MenuItem* candidate = entries[size_t((at + 1 + k) % n)];
        const char* title = candidate->GetTitle();
        if (!candidate->IsSelectable() || !title || !title[0]) continue;
        if (std::tolower(static_cast<unsigned char>(title[0])) != std::tolower(c)) continue;
        column->Highlight(candidate);
        // A matched entry with a submenu opens it, starting the bar's run first for a bar title; a
        // leaf is only highlighted, not chosen.
        if (candidate->HasSubmenu()) {
            if (candidate->place_ == Place::kBarTitle && !root_->IsRunning()) root_->RunBar(candidate);
            else candidate->Open();
        }
        return;
    }
    OsBeep();
}

void MenuItem::ChooseAt(const InputEvent& e) {
    if (!root_) return;
    Menu* root = root_;
    // The event position is a screen point, tested against the open columns by EntryAt.
    if (MenuItem* entry = root->EntryAt(Point{e.X(), e.Y()})) {
        entry->Choose();
        return;
    }
    if (root->IsRunning()) {
        // A press beside the menu is meant for the window under the pointer.
        InputEvent again = e;
        PostEvent(kEventButton, &again);
        EndModal(root, 0);
    }
}

void MenuItem::OnMouseButton(InputEvent& e) {
    if (!e.ButtonAction()) return;
    ChooseAt(e);
}

void MenuItem::OnMouseMove(InputEvent& e) {
    // Moving over an entry highlights it in its column; during a run an entry with a submenu also
    // opens, so hovering opens menus only while they are running.
    if (!root_ || this == root_ || !parentEntry_) return;
    parentEntry_->Highlight(this);
    if (root_->IsRunning() && HasSubmenu() && !open_ && IsSelectable()) Open();
}

void MenuItem::OnMouseLeave() {
    // A bar title loses its hover highlight when the pointer leaves, but not during a run, where
    // the highlight marks the open title.
    if (place_ == Place::kBarTitle && root_ && !root_->IsRunning() && root_->highlighted_ == this)
        root_->Highlight(nullptr);
}

void MenuItem::DrawBackground() {
    // Only submenu-column entries paint a background, each its slice of the column: the left and
    // right frame edges always, the top edge only where padTop_ is set and the bottom only where
    // padBottom_ is.
    if (place_ != Place::kSubmenuColumn || this == root_) return;
    if (BeginWindowDraw(this, 0, 0)) {
        Skin* skin = GetSkin();
        const Rect r = GetLocalFrameRect();
        DrawMenuBackground(skin, r);
        u32 edges = kFrameLeft | kFrameRight;
        if (padTop_) edges |= kFrameTop | kFrameTopLeft | kFrameTopRight;
        if (padBottom_) edges |= kFrameBottom | kFrameBottomLeft | kFrameBottomRight;
        DrawSkinFrame(skin, r, edges);
    }
    EndWindowDraw(this);
}

Rect MenuItem::ColumnScreenRect() const {
    // Bounding rectangle of the column, built as the union of the entries' screen frames.
    Rect column{};
    for (const MenuItem* e : entries_) RectUnion(column, e->GetFrameScreenRect(), &column);
    return column;
}

void MenuItem::DrawFrame() {
    // A column casts one shadow: each of its entries draws the slice of the
    // column's shadow beside it (and the last one the part below), so that
    // redrawing any part of the shadow finds the entry that covers it. The
    // entries of a popup's own column stand on the popup, which casts its
    // own; the menu bar casts none.
    if (!TestFlags(kShadow) || place_ != Place::kSubmenuColumn || !parentEntry_) return;
    const Rect column = parentEntry_->ColumnScreenRect();
    // The band is the entry's frame widened by the shadow on the right and, for the last entry,
    // also below, which covers the corner.
    Rect band = GetFrameScreenRect();
    band.right += kShadowSize;
    if (!parentEntry_->entries_.empty() && parentEntry_->entries_.back() == this) band.bottom += kShadowSize;
    DrawShadowUnder(column, ComputeFrameLayout(this).active, band);
}

void MenuItem::DrawContents() {
    if (this == root_) return;
    if (BeginWindowDraw(this, 1, 0)) {
        Skin* skin = GetSkin();
        const Rect c = ContentRect();
        if (IsSeparator()) {
            // Separators draw a line across the middle, 4 pixels in from each side.
            const i32 mid = (c.top + c.bottom) / 2;
            DrawSkinSeparator(skin, Rect{4, mid - kSeparatorThickness / 2, c.right - 4, mid + 1}, 2);
        } else {
            // An entry is lit while its submenu is open or while its column highlights it.
            const bool lit = open_ || (parentEntry_ && parentEntry_->highlighted_ == this);
            if (lit) DrawHighlight(c, kHighlightStrong | kHighlightFill);
            if (IsEnabled()) SetSkinTextColor(false);
            else SetDrawColor(kDisabledTextColor);
            const i32 x = place_ == Place::kBarTitle ? 2 : Menu::kTitleIndent;  // from the entry's left edge
            if (const char* title = GetTitle())
                DrawTextInRect(title, 0, kTextCenterVertically, Rect{x, c.top, c.right, c.bottom});
            // The arrow marking a submenu sits 6 pixels in from the right, centred vertically; bar
            // titles show none.
            if (place_ != Place::kBarTitle && HasSubmenu()) {
                i32 aw = 0, ah = 0;
                GetSubmenuArrowSize(skin, &aw, &ah);
                DrawSubmenuArrow(skin, Point{c.right - aw - 6, c.top + (c.Height() - ah) / 2});
            }
        }
    }
    EndWindowDraw(this);
}

// ---- Menu ----

Menu::Menu(bool menuBar)
    : MenuItem(menuBar ? (kPopup | kVisible) : (kPopup | kShadow | kTakesFocus), nullptr), menuBar_(menuBar) {
    // A bar is visible from the start and casts no shadow; a popup starts hidden, casts a shadow
    // and takes focus. Being its own root, entries added to it become titles or popup-column
    // entries.
    root_ = this;
    place_ = Place::kPopupColumn;
    Window::SetTitle(menuBar ? "Menu Bar" : "Popup Menu");
    if (menuBar) LayoutBar();
    else LayoutColumn();
}

Menu::~Menu() = default;

// Running means a modal run of this menu is in progress.
bool Menu::IsRunning() const { return IsModal(this, false); }

MenuItem* Menu::AddItem(Menu* menu, const char* title, MenuItem* parentEntry, i32 commandId, bool enabled) {
    // Adds an entry under parentEntry, or directly under the menu when that is null; a null menu
    // gives null. The entry is a child window of its owner.
    if (!menu) return nullptr;
    MenuItem* owner = parentEntry ? parentEntry : menu;
    auto* entry = new MenuItem(kVisible | kShadow, owner);
    entry->SetId(commandId);
    entry->Window::SetTitle(title);
    entry->SetEnabled(enabled);
    owner->Adopt(entry);
    // The column that holds the owner is laid out again as well.
    if (owner->parentEntry_) owner->parentEntry_->LayoutColumn();
    return entry;
}

MenuItem* Menu::AddSeparator(Menu* menu, MenuItem* parentEntry) {
    return AddItem(menu, kSeparatorTitle, parentEntry, -1, true);
}

Rect Menu::PlaceAtPoint(Point p, Point size) {
    // Order of preference: below right of p, above right, below left, above left.
    const Rect candidates[4] = {
        MakeRect(p.x, p.y, size.x, size.y),
        MakeRect(p.x, p.y - size.y, size.x, size.y),
        MakeRect(p.x - size.x, p.y, size.x, size.y),
        MakeRect(p.x - size.x, p.y - size.y, size.x, size.y),
    };
    return MostOnScreen(candidates);
}

i32 Menu::Popup(Menu* menu, Point p) {
    // A menu bar is never popped up and a running popup is not started again; both give -1.
    if (!menu || menu->menuBar_ || menu->IsRunning()) return -1;
    menu->LayoutColumn();
    Rect r = PlaceAtPoint(p, menu->GetSize());
    // PlaceAtPoint works in screen coordinates; the frame is set in the parent's client
    // coordinates.
    if (Window* parent = menu->GetParent()) parent->ScreenToClientRects(&r, 1);
    SetFrame(menu, r);
    // Submenus left open by an earlier run are closed before the menu shows.
    menu->Close();
    pirn::SetVisible(menu, true);
    RaiseWindow(menu);
    // The run gives the keys back to where they went before the popup.
    const i64 result = RunModal(menu, kModalKeysOutside | kModalMouseOutside | kModalEndOnClose, nullptr);
    menu->Close();
    pirn::SetVisible(menu, false);
    // The modal result is the chosen entry's address or 0; its id is returned, or -1 when nothing
    // was chosen.
    const auto* chosen = reinterpret_cast<const MenuItem*>(static_cast<intptr_t>(result));
    return chosen ? chosen->GetId() : -1;
}

void Menu::LayoutBar() {
    const i32 frame = GetMenuFrameSize();
    const i32 line = GetLineHeight();
    // Titles run from kBarStartX, each its text width plus 4 wide, with kBarTitleGap between; the
    // bar is one row plus a frame above and below high, and as wide as its parent's client area or
    // the screen.
    i32 x = kBarStartX;
    for (MenuItem* title : entries_) {
        const i32 w = title->GetTextWidth(title->GetTitle()) + 4;
        SetFrame(title, Rect{x, frame, x + w, frame + line + kEntryExtraHeight});
        x += w + kBarTitleGap;
    }
    const i32 width = GetParent() ? GetParent()->GetClientWidth() : GetScreenSize().x;
    pirn::SetSize(this, width, 2 * frame + line + kEntryExtraHeight);
}

MenuItem* Menu::EntryAt(Point p) {
    // Tests the root's entries first, then each open column along the openChild_ chain, stopping
    // at the first column not open; the first visible entry whose frame contains p wins.
    for (MenuItem* column = this; column; column = column->openChild_) {
        if (column != this && !column->open_) break;
        for (MenuItem* e : column->entries_)
            if (e->IsVisible() && Contains(e->GetFrameScreenRect(), p)) return e;
    }
    return nullptr;
}

void Menu::RunBar(MenuItem* title) {
    // Only for a menu bar that is not already running. The chosen entry's address comes back as
    // the result and is sent with command; Esc or a press outside gives 0 and sends nothing.
    if (!menuBar_ || IsRunning()) return;
    Highlight(title);
    if (title && title->HasSubmenu()) title->Open();
    const i64 result = RunModal(this, kModalKeysOutside | kModalMouseOutside | kModalEndOnClose, nullptr);
    Close();
    Invalidate();
    if (result) command.Emit(reinterpret_cast<void*>(static_cast<intptr_t>(result)));
}

void Menu::DrawBackground() {
    if (BeginWindowDraw(this, 0, 0)) {
        Skin* skin = GetSkin();
        const Rect r = GetLocalFrameRect();
        DrawMenuBackground(skin, r);
        // The bar draws only its bottom frame edge, a popup the whole frame.
        DrawSkinFrame(skin, r, menuBar_ ? u32(kFrameBottom) : u32(kFrameAll));
    }
    EndWindowDraw(this);
}

}  // namespace pirn
