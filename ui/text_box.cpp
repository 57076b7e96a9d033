// TextBox: the view of a TextDocument; scrolling, keys, mouse, the clipboard,
// focus repair of number fields, caret blinking and drawing.

#include "ui/text_box.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/os/cursor_id.h"
#include "platform/os/key_codes.h"
#include "platform/os/os_beep.h"
#include "platform/os/os_clipboard.h"
#include "platform/os/os_time.h"
#include "ui/frame_step.h"
#include "ui/frame_timer.h"
#include "ui/skin.h"
#include "ui/text_box_action.h"
#include "ui/text_layout.h"
#include "ui/window_drag.h"
#include "ui/window_renderer.h"
#include "ui/window_system.h"

namespace pirn {

namespace {

// Text colour of a disabled box.
constexpr u32 kDisabledTextColor = 0xFF808080u;
// Outline of the white field drawn behind selectable boxes.
constexpr u32 kFieldFrameColor = 0xFFA0A0A0u;

// The fixed behaviour of each box kind, copied into the box's fields by ApplyKind; rows are
// indexed by kind in the order marked beside them.
struct KindTraits {
    bool editable;
    bool selectable;
    bool multiLine;
    int inputMode;
    i32 maxLength;
    bool undo;
    bool verticalScrollbar;
};

const KindTraits kKinds[] = {
    {false, false, true, kInputAny, 9999, false, false},          // 0 label
    {false, true, true, kInputAny, 9999, false, true},            // 1 read-only view
    {true, true, false, kInputInteger, 11, false, false},         // 2 integer field
    {true, true, false, kInputReal, 8, false, false},             // 3 real field
    {true, true, false, kInputSingleLineAny, 9999, false, false}, // 4 single-line field
    {true, true, false, kInputText, 255, true, false},            // 5 text field
    {true, true, true, kInputAny, 9999, true, true},              // 6 editor
};

// Clipboard text from other programs may end its lines with CR LF or CR.
std::string NormalizeLineBreaks(const std::string& in) {
    // Example: "a\r\nb\rc" becomes "a\nb\nc"; a lone LF is kept as it is.
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r') {
            out += '\n';
            if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

}  // namespace

// ---- construction ----

TextBox::TextBox(int kind, Window* parent) : ScrollableWindow(kVisible | kEnabled, parent) {
    // The observer is set before ApplyKind and the first layout so that the document's notices
    // reach this box from the start; the height is one line, at least 1 pixel when no line height
    // is known.
    doc_.SetObserver(this);
    ApplyKind(kind);
    const i32 lineHeight = GetLineHeight();
    SetSize(kDefaultWidth, lineHeight > 0 ? lineHeight : 1);
    doc_.SetFont(GetFont());
    UpdateScrollRange();
    Invalidate();
}

// The document is a member destroyed after this body runs; clearing the observer first keeps it
// from calling back into the box.
TextBox::~TextBox() { doc_.SetObserver(nullptr); }

void TextBox::ApplyKind(int kind) {
    // Kinds out of range fall back to a label.
    if (kind < kLabel || kind > kTextEditor) kind = kLabel;
    const KindTraits& t = kKinds[kind];
    kind_ = kind;
    editable_ = t.editable;
    selectable_ = t.selectable;
    multiLine_ = t.multiLine;
    inputMode_ = t.inputMode;
    maxLength_ = t.maxLength;
    undoEnabled_ = t.undo;
    verticalScrollbar_ = t.verticalScrollbar;
    doc_.SetMultiLine(multiLine_);
    doc_.SetUndoEnabled(undoEnabled_);
    // Focus is only added here; OnFlagsChanged removes it when the box is disabled.
    if (editable_ || selectable_) AddFlags(kTakesFocus);
    // Only selectable kinds show the text beam cursor.
    SetCursor(selectable_ ? kCursorTextBeam : 0, false);
}

TextBox* CreateLabel(Window* parent, const char* text) {
    TextBox* box = new TextBox(TextBox::kLabel, parent);
    box->SetText(text ? text : "");
    // A label is sized to fit its text on one line, at least 1 by 1 pixel.
    box->SetSize(std::max(box->GetTextWidth(text ? text : ""), 1), std::max(box->GetLineHeight(), 1));
    return box;
}

// ---- rows ----

i32 TextBox::WrapWidth() const { return std::max(GetClientWidth(), 1); }

void TextBox::TextChanged() {
    // A change of text can change the row count, so the scroll range is refreshed before
    // repainting.
    UpdateScrollRange();
    Invalidate();
}

void TextBox::CaretMoved() { CaretChanged(); }

i32 TextBox::VisibleRows() const {
    const i32 lh = GetLineHeight();
    // Whole rows that fit in the client area, at least 1, and 1 when the line height is unknown.
    return lh > 0 ? std::max(GetClientHeight() / lh, 1) : 1;
}

void TextBox::UpdateScrollRange() {
    // Only boxes with a vertical scrollbar and free input (the read-only view and the editor) keep
    // a scroll range, counted in rows.
    if (!verticalScrollbar_ || inputMode_ != kInputAny) return;
    const i32 lh = GetLineHeight();
    // The page leaves out half a row: with client height 100 and rows of 16, (100-8)/16 gives 5
    // although 6 rows fit.
    const i32 page = lh > 0 ? std::max((GetClientHeight() - lh / 2) / lh, 0) : 0;
    SetScrollInfo(kSetRangeY | kSetPageY, doc_.GetRowCount(), 0, page, 0, 0, 0);
}

void TextBox::Layout() {
    // A call made during layout only asks the running one for another round.
    if (inLayout_) {
        layoutAgain_ = true;
        return;
    }
    inLayout_ = true;
    // A scrollbar that appears or goes changes the client width, which asks
    // for one more round.
    for (int round = 0; round < 4; ++round) {
        layoutAgain_ = false;
        ScrollableWindow::Layout();
        doc_.SetFont(GetFont());
        doc_.Relayout(WrapWidth());
        UpdateScrollRange();
        // Four rounds at most, so a scrollbar that keeps appearing and going cannot loop forever.
        if (!layoutAgain_) break;
    }
    inLayout_ = false;
}

void TextBox::OnScrollY(i32) { Invalidate(); }

i32 TextBox::GetTopLine() const { return verticalScrollbar_ ? doc_.LineAtRow(GetScrollY()) : 0; }

i32 TextBox::GetTopOffset() const {
    return verticalScrollbar_ ? GetScrollY() - doc_.GetLineFirstRow(GetTopLine()) : 0;
}

i32 TextBox::AlignOffset(i32 rowWidth) const {
    // Example with client width 200 and a row of 120 pixels: a centred row starts at 40, a
    // right-aligned one at 80; a row wider than the box gets a negative offset.
    const i32 room = GetClientWidth() - rowWidth;
    if (alignment_ == kAlignCenter) return room / 2;
    if (alignment_ == kAlignRight) return room;
    return 0;
}

i32 TextBox::XOfPos(TextPos p) const {
    // X of a position in client pixels before horizontal scrolling: the row's alignment offset
    // plus the position's offset within its wrapped row; 0 without a font.
    if (!doc_.GetFont()) return 0;
    p = doc_.Clamp(p);
    const i32 row = doc_.RowOfPos(p);
    return AlignOffset(doc_.RowWidth(p.line, row - doc_.GetLineFirstRow(p.line))) + doc_.OffsetInRow(p);
}

TextBox::TextPos TextBox::PosAtRowX(i32 row, i32 x) const {
    // Inverse of XOfPos within one row: the alignment offset is removed before the document finds
    // the position.
    return doc_.PosInRowAtX(row, x - AlignOffset(doc_.RowWidthAt(row)));
}

i32 TextBox::CaretX() const { return XOfPos(doc_.GetCaret()); }
i32 TextBox::CaretRow() const { return doc_.RowOfPos(doc_.GetCaret()); }

TextBox::TextPos TextBox::PosAtPoint(Point client) const {
    const i32 lh = std::max(GetLineHeight(), 1);
    const i32 top = verticalScrollbar_ ? GetScrollY() : 0;
    // floor rather than integer division, so a point just above the box maps to the row above the
    // top: y -1 gives top-1, not top. The horizontal scroll is added back to x.
    const i32 row = top + static_cast<i32>(std::floor(double(client.y) / lh));
    return PosAtRowX(row, client.x + scrollXPixels_);
}

// ---- the text ----

void TextBox::SetText(std::string_view text) {
    // New text resets the goal column and both scroll positions; changed is emitted only if the
    // document reports a modification.
    goalX_ = 0;
    scrollXPixels_ = 0;
    doc_.SetText(text);
    SetScrollY(0);
    CaretChanged();
    NotifyIfModified();
}

void TextBox::SetTextF(const char* format, ...) {
    char buf[kSetTextFBufferSize];
    va_list args;
    va_start(args, format);
    // Output longer than the buffer is cut off by vsnprintf; an encoding error leaves the text
    // empty.
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) buf[0] = 0;
    SetText(buf);
}

void TextBox::AppendText(std::string_view text) {
    // The goal column follows the end of the appended text and the view scrolls to the caret.
    const TextPos end = doc_.Append(text);
    goalX_ = XOfPos(end);
    ScrollCaretIntoView();
    NotifyIfModified();
}

i32 TextBox::GetText(std::string* out) const { return doc_.GetText(out); }

std::string TextBox::GetText() const { return doc_.GetText(); }

std::string TextBox::GetSelectedText() const { return doc_.GetSelectedText(); }

void TextBox::NotifyIfModified() {
    // changed fires once for each modification taken from the document, and only then.
    if (doc_.TakeModified()) changed.Emit();
}

// ---- numbers ----

void TextBox::SetInteger(i32 n) { SetTextF("%d", n); }

bool TextBox::GetInteger(i32* out) const {
    // Fails for every box but an integer field.
    if (inputMode_ != kInputInteger) return false;
    return ParseIntegerField(GetText(), out);
}

void TextBox::SetReal(float value) { SetText(FormatRealForField(value, maxLength_)); }

bool TextBox::GetReal(float* out) const {
    // Fails for every box but a real field.
    if (inputMode_ != kInputReal) return false;
    return ParseRealField(GetText(), out);
}

void TextBox::RepairNumberField() {
    // On a number field, empty or unparsable text becomes 0; other kinds are left alone.
    const bool empty = doc_.GetLength() == 0;
    if (inputMode_ == kInputInteger) {
        i32 v = 0;
        if (empty || !GetInteger(&v)) SetTextF("%d", 0);
    } else if (inputMode_ == kInputReal) {
        float v = 0;
        if (empty || !GetReal(&v)) SetReal(0.0f);
    }
}

// ---- settings ----

void TextBox::SetAlignment(int alignment) {
    // Values out of range and the current alignment are ignored.
    if (alignment < kAlignLeft || alignment > kAlignRight || alignment == alignment_) return;
    alignment_ = alignment;
    Invalidate();
}

void TextBox::SelectAll() {
    // The caret goes to the end and the anchor to the start; the view returns to the top left.
    doc_.SetCaretAndAnchor(doc_.EndPos(), TextPos{});
    scrollXPixels_ = 0;
    if (verticalScrollbar_) SetScrollY(0);
}

void TextBox::SetSelection(TextPos anchor, TextPos caret) {
    // The document takes the caret first and the anchor second.
    doc_.SetCaretAndAnchor(caret, anchor);
    goalX_ = XOfPos(doc_.GetCaret());
    ScrollCaretIntoView();
}

// ---- caret ----

void TextBox::CaretChanged() {
    // Restarting this time keeps the caret solid for a while after each move (see OnIdle).
    lastCaretTime_ = OsGetTime();
    Invalidate();
}

void TextBox::MoveCaret(TextPos p, bool extend, bool setGoal) {
    // extend keeps the anchor so the selection stretches; otherwise anchor and caret meet. setGoal
    // is false only for vertical moves, so Up and Down across short lines come back to the column
    // they started from.
    p = doc_.Clamp(p);
    doc_.SetCaretAndAnchor(p, extend ? doc_.GetAnchor() : p);
    if (setGoal) goalX_ = XOfPos(p);
    ScrollCaretIntoView();
}

void TextBox::ScrollCaretIntoView() {
    // Example: with top row 10, a page of 5 and the caret on row 17 the view scrolls to 13, making
    // 17 the last row shown; a caret above the top becomes the top row.
    if (verticalScrollbar_ && GetScrollPageY() > 0) {
        const i32 row = doc_.RowOfPos(doc_.GetCaret());
        const i32 top = GetScrollY();
        const i32 page = GetScrollPageY();
        if (row < top) SetScrollY(row);
        else if (row >= top + page) SetScrollY(row - page + 1);
    }
    // Horizontal scrolling happens only in single-line left-aligned boxes; others stay at 0.
    // Example: width 100, caret at x 130 and scroll 0 give scroll 31, putting the caret on pixel
    // column 99.
    if (!multiLine_ && alignment_ == kAlignLeft) {
        const i32 x = XOfPos(doc_.GetCaret());
        const i32 width = GetClientWidth();
        const i32 old = scrollXPixels_;
        if (x - scrollXPixels_ > width - 1) scrollXPixels_ = x - width + 1;
        if (x < scrollXPixels_) scrollXPixels_ = x;
        if (scrollXPixels_ < 0) scrollXPixels_ = 0;
        if (old != scrollXPixels_) Invalidate();
    } else {
        scrollXPixels_ = 0;
    }
}

// ---- editing ----

void TextBox::Beep() const { OsBeep(); }

bool TextBox::FilterAccepts(std::string_view text) const {
    // The filter sees the length the text will have once the selection is replaced.
    return FilterTextInput(inputMode_, text, doc_.GetLength() - doc_.SelectionLength(), maxLength_);
}

bool TextBox::EditText(int actionKind, u8 c, std::string_view text) {
    const bool ok = doc_.Edit(actionKind, c, text);
    // Goal column and scroll follow the caret only when the edit took effect.
    if (ok) {
        goalX_ = XOfPos(doc_.GetCaret());
        ScrollCaretIntoView();
    }
    return ok;
}

bool TextBox::TypeChar(u8 c) {
    if (!editable_) return false;
    const char ch = static_cast<char>(c);
    // A rejected character beeps and changes nothing.
    if (!FilterAccepts(std::string_view(&ch, 1))) {
        Beep();
        return false;
    }
    return EditText(TextBoxAction::kTypeChar, c, {});
}

bool TextBox::InsertText(std::string_view text) {
    // Empty text or a non-editable box does nothing and does not beep.
    if (!editable_ || text.empty()) return false;
    if (!FilterAccepts(text)) {
        Beep();
        return false;
    }
    return EditText(TextBoxAction::kInsertText, 0, text);
}

bool TextBox::DeleteSelection() {
    if (!editable_ || !HasSelection()) return false;
    return EditText(TextBoxAction::kDeleteSelection, 0, {});
}

bool TextBox::DeleteBackward() {
    if (!editable_) return false;
    // With a selection, Backspace and Delete both remove just the selection.
    if (HasSelection()) return DeleteSelection();
    return EditText(TextBoxAction::kDeleteBackward, 0, {});
}

bool TextBox::DeleteForward() {
    if (!editable_) return false;
    if (HasSelection()) return DeleteSelection();
    return EditText(TextBoxAction::kDeleteForward, 0, {});
}

void TextBox::Copy() {
    // Copy works in read-only boxes too; nothing is copied without a selection.
    if (HasSelection()) OsSetClipboardText(GetSelectedText());
}

void TextBox::Cut() {
    if (!editable_ || !HasSelection()) return;
    Copy();
    DeleteSelection();
}

void TextBox::Paste() {
    if (!editable_) return;
    std::string text;
    // An empty or unavailable clipboard does nothing; line breaks are normalized and the filter
    // then applies as for typed text.
    if (!OsGetClipboardText(&text) || text.empty()) return;
    InsertText(NormalizeLineBreaks(text));
}

bool TextBox::Undo() {
    if (!doc_.Undo()) return false;
    // After an undo or redo the goal column and view follow the caret the document restored.
    goalX_ = XOfPos(doc_.GetCaret());
    ScrollCaretIntoView();
    return true;
}

bool TextBox::Redo() {
    if (!doc_.Redo()) return false;
    goalX_ = XOfPos(doc_.GetCaret());
    ScrollCaretIntoView();
    return true;
}

// ---- keys and characters ----

int TextBox::OnKey(InputEvent& e) {
    if (!IsEnabled()) return 0;
    const i32 code = e.Code();
    const u32 mods = e.KeyModifiers();
    const bool ctrl = (mods & kModControl) != 0;
    const bool shift = (mods & kModShift) != 0;
    const bool singleLineEditable = editable_ && !multiLine_;
    // Only the release of Enter matters: it emits commit(0) after a commit(1) from a press this
    // box received, so a release whose press went elsewhere does not commit.
    if (!e.IsPress()) {
        if (code == kKeyEnter && singleLineEditable && enterPressed_) {
            enterPressed_ = false;
            commit.Emit(0);
            return 1;
        }
        return 0;
    }
    int handled = 1;
    const TextPos caret = doc_.GetCaret();
    // Control shortcuts are tested first, with uppercase letter codes.
    if (ctrl && code == 'A') {
        SelectAll();
    } else if (ctrl && code == 'C') {
        Copy();
    } else if (ctrl && code == 'X') {
        Cut();
    } else if (ctrl && code == 'V') {
        Paste();
    } else if (ctrl && code == 'Z') {
        Undo();
    } else if (ctrl && code == 'Y') {
        Redo();
    } else if (code == kKeyTab) {
        // Tab is typed only in editable boxes; otherwise it is left unhandled and passed on.
        if (editable_) TypeChar('\t');
        else handled = 0;
    } else if (code == kKeyBackspace) {
        DeleteBackward();
    } else if (code == kKeyDelete) {
        DeleteForward();
    } else if (code == kKeyEnter) {
        // Enter commits single-line fields, types a newline in multi-line editable boxes and is
        // passed on otherwise.
        if (singleLineEditable) {
            enterPressed_ = true;
            commit.Emit(1);
        }
        else if (editable_) TypeChar('\n');
        else handled = 0;
    } else if (code == kKeyHome) {
        // Home and End go to the start and end of the logical line, not of the wrapped row.
        MoveCaret(TextPos{caret.line, 0}, shift, true);
    } else if (code == kKeyEnd) {
        MoveCaret(TextPos{caret.line, static_cast<i32>(doc_.GetLine(caret.line).size())}, shift, true);
    } else if (code == kKeyPageUp || code == kKeyPageDown || code == kKeyUp || code == kKeyDown) {
        const bool up = code == kKeyPageUp || code == kKeyUp;
        if (!multiLine_) {
            // Single-line boxes jump to the start on Up and PageUp, to the end on Down and
            // PageDown.
            MoveCaret(up ? TextPos{} : doc_.EndPos(), shift, true);
        } else {
            const bool page = code == kKeyPageUp || code == kKeyPageDown;
            // Multi-line boxes move one row or one page of rows, clamped to the document; a page
            // also scrolls the view by the same amount, and the goal column is kept.
            const i32 step = page ? VisibleRows() : 1;
            const i32 row = doc_.RowOfPos(caret);
            const i32 target = std::clamp(row + (up ? -step : step), 0, doc_.GetRowCount() - 1);
            if (page && verticalScrollbar_) ScrollByY(up ? -step : step);
            MoveCaret(PosAtRowX(target, goalX_), shift, false);
        }
    } else if (code == kKeyLeft || code == kKeyRight) {
        TextPos p = caret;
        if (code == kKeyLeft) doc_.PosBefore(caret, &p);
        else doc_.PosAfter(caret, &p);
        MoveCaret(p, shift, true);
    } else {
        handled = 0;
    }
    // Shortcuts such as paste and undo change the text too, so every key is followed by the
    // modification check.
    NotifyIfModified();
    return handled;
}

void TextBox::OnChar(InputEvent& e) {
    if (!IsEnabled() || !e.IsPress()) return;
    const i32 code = e.Code();
    // Codes outside 0 to 255 do not fit in a byte and are dropped.
    if (code < 0 || code > 255) return;
    TypeChar(static_cast<u8>(code));
    NotifyIfModified();
}

// ---- mouse ----

void TextBox::PlaceSelectionFromPoint(Point screen) {
    Point p = screen;
    ScreenToClientPoints(&p, 1);
    const TextPos pos = PosAtPoint(p);
    // An unchanged position repaints nothing.
    if (pos == doc_.GetCaret()) return;
    MoveCaret(pos, true, true);
}

void TextBox::OnMouseButton(InputEvent& e) {
    // Only the first button on an enabled selectable box; Shift extends the selection from the
    // anchor.
    if (!e.ButtonAction() || e.Button() != 0 || !selectable_ || !IsEnabled()) return;
    Point p{e.X(), e.Y()};
    ScreenToClientPoints(&p, 1);
    const bool extend = (e.MouseModifiers() & kModShift) != 0;
    MoveCaret(PosAtPoint(p), extend, true);
    // Every pointer event goes to this box until the release, also while the
    // pointer is outside it.
    if (StartDrag(this, ForwardMouseDrag)) {
        mouseSelecting_ = true;
        lastAutoScrollTime_ = OsGetTime();
    }
}

void TextBox::OnMouseDrag(Point, Point pos, int phase) {
    // Phase 2 ends the selection drag; phase 1 updates the selection only while the pointer is
    // inside, the outside being left to AutoScrollTick on each frame.
    if (phase == 2) {
        mouseSelecting_ = false;
        return;
    }
    if (phase == 1 && RectContainsPoint(GetClientScreenRect(), pos)) PlaceSelectionFromPoint(pos);
}

bool TextBox::RectContainsPoint(const Rect& r, Point p) {
    // The right and bottom edges lie outside.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void TextBox::AutoScrollTick() {
    const Point mouse = GetMousePosition();
    const Rect& client = GetClientScreenRect();
    if (RectContainsPoint(client, mouse)) {
        PlaceSelectionFromPoint(mouse);
        return;
    }
    // Outside the box the selection follows (and scrolls) at most 30 times
    // a second, one row at a time.
    const double now = OsGetTime();
    // Too soon: a frame is requested for when the next step is due, so the selection keeps moving
    // while the mouse stands still.
    if (now - lastAutoScrollTime_ < kAutoScrollInterval) {
        RequestFrameBy(lastAutoScrollTime_ + kAutoScrollInterval);
        return;
    }
    lastAutoScrollTime_ = now;
    RequestFrameBy(now + kAutoScrollInterval);
    Point p = mouse;
    ScreenToClientPoints(&p, 1);
    const i32 lh = std::max(GetLineHeight(), 1);
    const i32 top = verticalScrollbar_ ? GetScrollY() : 0;
    i32 row;
    // Above the box the target is the row above the top, below it the row after the last visible
    // one, so MoveCaret scrolls by one row per step.
    if (p.y < 0) row = top - 1;
    else if (p.y >= GetClientHeight()) row = top + VisibleRows();
    else row = top + p.y / lh;
    const TextPos pos = PosAtRowX(row, p.x + scrollXPixels_);
    if (pos != doc_.GetCaret()) MoveCaret(pos, true, true);
}

// ---- focus and flags ----

FocusAnswer TextBox::OnFocusGained(Window*, int reason) {
    // Tabbing into a box selects all of its text.
    if (reason == kFocusByTab && IsEnabled()) SelectAll();
    lastCaretTime_ = OsGetTime();
    Invalidate();
    return kFocusAccept;
}

void TextBox::OnFocusLost(Window*, int reason) {
    enterPressed_ = false;
    // Only single-line boxes, and only on click or Tab: the number is repaired and the caret and
    // view go back to the start.
    if ((reason == kFocusByClick || reason == kFocusByTab) && !multiLine_) {
        RepairNumberField();
        doc_.SetCaretAndAnchor(TextPos{}, TextPos{});
        scrollXPixels_ = 0;
    }
    caretShown_ = false;
    Invalidate();
}

void TextBox::OnFlagsChanged(u32 changedBits) {
    ScrollableWindow::OnFlagsChanged(changedBits);
    // Only a change of the enabled bit matters here; the cursor and focusability follow it.
    if (!(changedBits & kEnabled)) return;
    const bool enabled = IsEnabled();
    SetCursor(enabled && selectable_ ? kCursorTextBeam : 0, true);
    if (enabled && (editable_ || selectable_)) AddFlags(kTakesFocus);
    else RemoveFlags(kTakesFocus);
    Invalidate();
}

// ---- per-frame tick ----

void TextBox::OnIdle() {
    ScrollableWindow::OnIdle();
    // Auto-scrolling runs while the drag lasts; once no drag is running the flag is dropped.
    if (mouseSelecting_) {
        if (IsDragRunning()) AutoScrollTick();
        else mouseSelecting_ = false;
    }
    bool shown = false;
    if (editable_ && selectable_ && HasFocus()) {
        const double now = OsGetTime();
        const double solidUntil = lastCaretTime_ + kCaretSolidTime;
        // Solid for kCaretSolidTime after the last move, then on while floor(now*2) is even.
        // Example: at now 10.3 the floor is 20, so the caret shows, and the next frame is asked
        // for at 21/2 = 10.5.
        shown = now < solidUntil || (static_cast<i64>(std::floor(now * 2.0)) % 2) == 0;
        // The caret next changes when the solid spell ends, then on every
        // half second.
        RequestFrameBy(now < solidUntil ? solidUntil : (std::floor(now * 2.0) + 1.0) / 2.0);
    }
    // Only a change of state invalidates, and then only the caret's pixels.
    if (shown != caretShown_) {
        caretShown_ = shown;
        InvalidateCaret();
    }
}

Rect TextBox::CaretRect() const {
    // One pixel wide and one row high, in client coordinates after both scrolls.
    const i32 lh = std::max(GetLineHeight(), 1);
    const i32 top = verticalScrollbar_ ? GetScrollY() : 0;
    const i32 y = (doc_.RowOfPos(doc_.GetCaret()) - top) * lh;
    const i32 x = XOfPos(doc_.GetCaret()) - scrollXPixels_;
    return Rect{x, y, x + 1, y + lh};
}

void TextBox::InvalidateCaret() {
    // A blink changes one column of pixels: redrawing the whole box twice a
    // second cost an idle editor more than the rest of the program.
    Rect r = CaretRect();
    ClientToScreenRects(&r, 1);
    const Rect& client = GetClientScreenRect();
    // Clipped to the client area, so a caret scrolled out of view invalidates nothing.
    r = Rect{std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
             std::min(r.bottom, client.bottom)};
    if (!r.IsEmpty()) InvalidateRect(r, false);
}

// ---- drawing ----

void TextBox::DrawContents() {
    if (BeginWindowDraw(this, 1, 0)) {
        const Rect client = GetClientRect();
        // Every box but a label is a field of its own: white, so that the
        // text reads the same on light and dark window backgrounds.
        if (selectable_) {
            SetDrawColor(kColorWhite);
            FillRectangle(client);
            SetDrawColor(kFieldFrameColor);
            OutlineRectangle(client, 1, false);
        }
        const i32 lh = std::max(GetLineHeight(), 1);
        const InterfaceFont* font = GetFont();
        const bool focused = HasFocus();
        const TextPos selA = SelectionStart();
        const TextPos selB = SelectionEnd();
        const bool selection = HasSelection();
        const i32 top = verticalScrollbar_ ? GetScrollY() : 0;
        // li tracks the logical line of each row, starting at the one holding the top row and
        // advancing whenever a row reaches the next line's first row.
        i32 li = doc_.LineAtRow(top);
        // Stops after the last row or below the client area.
        for (i32 row = top, y = 0; row < doc_.GetRowCount() && y < client.bottom; ++row, y += lh) {
            while (li + 1 < GetLineCount() && doc_.GetLineFirstRow(li + 1) <= row) ++li;
            // Rows this pass does not redraw are not laid out at all: a
            // blink of the caret redraws one column of one row.
            if (!IsRectVisibleInPass(this, Rect{client.left, y, client.right, y + lh})) continue;
            const TextDocument::Line& line = doc_.GetLineLayout(li);
            const i32 r = row - line.firstRow;
            const i32 start = line.rowStarts[size_t(r)];
            const i32 end = line.rowEnds[size_t(r)];
            const bool lastRow = r + 1 == static_cast<i32>(line.rowStarts.size());
            const std::string rowText = line.text.substr(size_t(start), size_t(end - start));
            const i32 width = doc_.RowWidth(li, r);
            const i32 x0 = AlignOffset(width) - scrollXPixels_;
            // The selection is clipped to the row: a is the later of selection start and row
            // start, b the earlier of selection end and row end.
            if (selection && font) {
                const TextPos rowA{li, start};
                const TextPos rowB{li, end};
                const TextPos a = selA < rowA ? rowA : selA;
                const TextPos b = selB < rowB ? selB : rowB;
                // On a line's last row, when the selection starts on or before this line and ends
                // on a later one, the line break counts as selected: the highlight is widened by
                // kSelectionLineEndExtra and drawn even for an empty row, unless the selection
                // starts past the row's end.
                const bool continues = lastRow && selB.line > li && !(selA.line > li);
                if (a < b || (continues && !(rowB < a))) {
                    // Offsets are measured in the row's own text with its styles, the column index
                    // clamped into the row.
                    const i32 ax = x0 + OffsetOfIndex(*font, rowText, line.rowStyles[size_t(r)],
                                                      size_t(std::max(a.col - start, 0)));
                    i32 bx = x0 + OffsetOfIndex(*font, rowText, line.rowStyles[size_t(r)],
                                                size_t(std::clamp(b.col - start, 0, end - start)));
                    if (continues) bx += kSelectionLineEndExtra;
                    if (bx > ax)
                        DrawHighlight(Rect{ax, y, bx, y + lh}, kHighlightFill | (focused ? kHighlightStrong : 0u));
                }
            }
            if (IsEnabled()) SetSkinTextColor(false);
            else SetDrawColor(kDisabledTextColor);
            // Rows without text skip the text call; the text rectangle is one pixel wider than the
            // row.
            if (!rowText.empty())
                DrawTextInRect(rowText.c_str(), line.rowStyles[size_t(r)], 0, Rect{x0, y, x0 + width + 1, y + lh});
        }
        // The caret is drawn last, over the text, and only while shown, focused and editable.
        if (caretShown_ && editable_ && selectable_ && focused) {
            if (IsEnabled()) SetSkinTextColor(false);
            else SetDrawColor(kDisabledTextColor);
            FillRectangle(CaretRect());
        }
    }
    EndWindowDraw(this);
}

}  // namespace pirn

