/*
 * Builds the widgets that a struct editor's XML items ask for and keeps them in step with the
 * record being edited. CreateItemWidget resolves an item's target member and chooses a widget by
 * the member's type. It then attaches a MemberChangeListener that first shows the stored value and
 * then connects to the widget's signals. Edits are written through the editor's scope and
 * announced with EmitChanged. Tag combo boxes share one sorted choice list per group and list only
 * the shown tag until the user interacts with them. Sequence combos read their names from a
 * collection tag member and are reset when that tag changes.
 */
#include "editors/ui/struct_item_widgets.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>

#include "codex/codex_catalogue.h"
#include "codex/four_char_code.h"
#include "collections/collection.h"
#include "editors/member_type.h"
#include "editors/struct_array.h"
#include "editors/struct_definition.h"
#include "editors/struct_member.h"
#include "editors/struct_values.h"
#include "editors/ui/struct_array_edit.h"
#include "editors/ui/struct_editor.h"
#include "editors/xml_attribute.h"
#include "platform/os/os_beep.h"
#include "platform/strings.h"
#include "ui/check_box.h"
#include "ui/text_filter.h"
#include "ui/window_event.h"

namespace pirn {

const char kNoTagText[] = "<no tag>";
const char kMissingTagText[] = "<missing '%s'>";
const char kNoSequenceText[] = "<no sequence>";

namespace {

constexpr i32 kNumberFieldWidth = 64;
constexpr int kDropdownRows = 16;
constexpr u32 kCollectionGroup = MakeFourCC(".256");
constexpr u32 kCollectionReferenceGroup = MakeFourCC("core");

// Packs an index into a combo item's pointer-sized data. Sequence combos use -1 for "<no
// sequence>".
void* IndexData(i64 index) { return reinterpret_cast<void*>(static_cast<intptr_t>(index)); }

// True only for tag members whose group is one of the two collection group codes.
bool IsCollectionMember(const StructMember& member) {
    if (member.type_code != kMemberTag) return false;
    const u32 group = static_cast<const TagMember&>(member).group;
    return group == kCollectionGroup || group == kCollectionReferenceGroup;
}

// The id a tag element holds, as the Codex names tags.
u32 StoredTagId(const StructScope& scope, const StructMember& member, u32 index) {
    return static_cast<u32>(ReadMemberValue(scope, member, index));
}

}  // namespace

// ---- tag choices --------------------------------------------------------------

std::shared_ptr<TagChoiceList> ListTagChoices(u32 group, const Window& measure) {
    auto choices = std::make_shared<TagChoiceList>();
    choices->group = group;
    TagList tags;
    ListGroupTags(group, tags);
    choices->tags.reserve(tags.size());
    for (TagEntry* tag : tags) {
        TagHeader header;
        GetTagHeader(tag, &header);
        // Each choice pairs the tag header's name with the tag's id.
        choices->tags.emplace_back(header.name, tag->tag_id);
    }
    // The order the combo box's own sort gives: bytewise, stable.
    std::stable_sort(choices->tags.begin(), choices->tags.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The width starts from the "<no tag>" text, so the box can show that entry even when the
    // group has no tags.
    choices->widest = measure.GetTextWidth(kNoTagText);
    for (const auto& choice : choices->tags)
        choices->widest = std::max(choices->widest, measure.GetTextWidth(choice.first.c_str()));
    return choices;
}

// ---- number fields ------------------------------------------------------------

void StructNumberField::OnFocusLost(Window* newFocus, int reason) {
    // The box repairs a field it cannot read back by putting 0 in it; that is
    // not the user's edit, and the listener shows the stored value again.
    quiet_ = true;
    TextBox::OnFocusLost(newFocus, reason);
    quiet_ = false;
    // The signal is emitted after quiet_ is cleared, so the listener's Show can put the stored
    // value back into the field.
    left.Emit();
}

void StructNumberField::ShowText(const std::string& text) {
    quiet_ = true;
    // The text is set only when it differs, and inside quiet_, so OnFieldChanged ignores text that
    // only displays the record.
    if (GetText() != text) SetText(text);
    quiet_ = false;
}

// ---- tag combo boxes --------------------------------------------------------------

StructTagComboBox::StructTagComboBox(Window* parent, std::shared_ptr<const TagChoiceList> choices)
    : CodexGroupBox(kNoTagId, parent, 0), choices_(std::move(choices)) {
    // Width is reserved up front because the full list is only filled later, on first use.
    SetWidth(WidthToShowText(choices_->widest));  // as wide as the filled list will make it
}

// The address of a function-local static is a marker that can never equal null or the address of
// any TagEntry.
void* StructTagComboBox::MissingTagData() {
    static char marker;
    return &marker;
}

// Before filling, only the shown tag is added and the loop stops at its match. After filling,
// every choice whose tag FindTag still finds is added. The missing-id entry and the "<no tag>"
// entry always come after these.
void StructTagComboBox::ListItems(TagEntry* only) {
    Clear();
    for (const auto& choice : choices_->tags) {
        if (filled_) {
            if (TagEntry* tag = FindTag(choices_->group, choice.second)) AddItem(tag, choice.first.c_str(), false);
        } else if (only && choice.second == only->tag_id) {
            AddItem(only, choice.first.c_str(), false);
            break;
        }
    }
    if (missing_id_ != kNoTagId) {
        const std::string text = FormatString(kMissingTagText, FourCCToText(missing_id_).c_str());
        AddItem(MissingTagData(), text.c_str(), true);
        // The box only ever grows to fit the missing-id text; it never shrinks.
        const i32 wanted = WidthToShowText(GetTextWidth(text.c_str()));
        if (GetWidth() < wanted) SetWidth(wanted);
    }
    AddItem(nullptr, kNoTagText, true);
}

void StructTagComboBox::ShowTagId(u32 tag_id) {
    TagEntry* tag = tag_id == kNoTagId ? nullptr : FindTag(choices_->group, tag_id);
    const bool missing = tag_id != kNoTagId && !tag;
    // An id that names no available tag stays as stored (the record is
    // written back as read) and is shown as what it is.
    if (missing && tag_id != missing_id_) {
        missing_id_ = tag_id;
        // An already filled box is relisted to add the new missing entry. An unfilled box is
        // relisted below on every call anyway.
        if (filled_) ListItems(nullptr);
    }
    if (!filled_) ListItems(tag);
    const void* shown = missing ? MissingTagData() : tag;
    ListItem* item = shown ? GetList()->FindItemByData(shown, nullptr) : nullptr;
    // An id with no matching item, such as kNoTagId, falls back to the top item.
    SelectItem(item ? item : GetTopItem());
}

void StructTagComboBox::FillChoices() {
    if (filled_) return;
    // The current selection's data is kept so the same entry can be selected again in the full
    // list.
    void* shown = GetSelectedData();
    filled_ = true;
    ListItems(nullptr);
    ListItem* item = shown ? GetList()->FindItemByData(shown, nullptr) : nullptr;
    SelectItem(item ? item : GetTopItem());
    FitDropdown(kDropdownRows, true);
}

int StructTagComboBox::HandleEvent(Window* target, u32 type, InputEvent& event) {
    // The first key, char or button event aimed at the box or its children fills it before the
    // base class handles the event, so the dropdown opens with every choice.
    if (!filled_ && (type == kEventKey || type == kEventChar || type == kEventButton) && target &&
        target->IsDescendantOf(this))
        FillChoices();
    return CodexGroupBox::HandleEvent(target, type, event);
}

void FillTagComboBox(CodexGroupBox* box, u32 group) {
    box->Fill(group);
    // "<no tag>" is added after the group's tags and selected.
    box->SelectItem(box->AddItem(nullptr, kNoTagText, true));
    box->FitDropdown(kDropdownRows, true);
}

void FillSequenceComboBox(ComboBox* box, const Collection* collection) {
    box->Clear();
    if (collection) {
        const u32 n = GetCollectionSequenceCount(*collection);
        // Each item's data is the sequence index. The names are sorted, and then "<no sequence>"
        // with -1 is added after the sort and selected.
        for (u32 i = 0; i < n; ++i) box->AddItem(IndexData(i), GetCollectionSequence(*collection, i)->name, false);
        box->SortItems();
    }
    box->SelectItem(box->AddItem(IndexData(-1), kNoSequenceText, true));
    box->FitDropdown(kDropdownRows, true);
}

// ---- listeners ------------------------------------------------------------------

MemberChangeListener::MemberChangeListener(StructEditor* editor, Kind kind, const StructMember* member, Window* widget,
                                           u32 index, u32 bit, const StructMember* collection_member,
                                           std::string title)
    : editor_(editor),
      kind_(kind),
      member_(member),
      widget_(widget),
      index_(index),
      bit_(bit),
      collection_member_(collection_member),
      title_(std::move(title)) {}

u32 MemberChangeListener::CollectionIndex() const {
    // Uses the member's own index when the collection member has that many elements, and otherwise
    // uses 0. Element 2 with a collection member of count 1 reads collection 0.
    return collection_member_ && index_ < collection_member_->count ? index_ : 0;
}

void MemberChangeListener::FillSequences() {
    Collection* collection = nullptr;
    if (collection_member_)
        collection = editor_->GetMemberCollection(static_cast<const TagMember&>(*collection_member_), CollectionIndex());
    FillSequenceComboBox(static_cast<ComboBox*>(widget_), collection);
}

void MemberChangeListener::Show() {
    const StructScope& scope = editor_->GetScope();
    switch (kind_) {
        case Kind::RealField: {
            auto* field = static_cast<StructNumberField*>(widget_);
            const double shown = MemberDisplayValue(scope, *member_, index_);
            // The display value is formatted to fit the field's maximum length.
            field->ShowText(FormatRealForField(static_cast<float>(shown), field->GetMaxLength()));
            break;
        }
        case Kind::IntegerField:
            static_cast<StructNumberField*>(widget_)->ShowText(
                FormatMemberInteger(ReadMemberValue(scope, *member_, index_)));
            break;
        case Kind::BitBox:
            static_cast<CheckBox*>(widget_)->SetChecked(ReadMemberBit(scope, *member_, index_, bit_), true);
            break;
        case Kind::EnumCombo: {
            auto* box = static_cast<ComboBox*>(widget_);
            const auto& enumeration = static_cast<const EnumMember&>(*member_);
            const i64 value = ReadMemberValue(scope, *member_, index_);
            // A stored -1 shows as 0 unless some entry names -1. A value that no entry names is
            // shown as raw text; with entries 0 to 3, a stored 7 shows "7".
            const i64 shown = value == -1 && enumeration.FindEntry(-1) < 0 ? 0 : value;
            if (enumeration.FindEntry(static_cast<i32>(shown)) >= 0)
                box->SelectByData(IndexData(shown));
            else
                box->GetField()->SetText(std::to_string(value));  // a value no entry names shows as itself
            break;
        }
        case Kind::TagCombo:
            static_cast<StructTagComboBox*>(widget_)->ShowTagId(StoredTagId(scope, *member_, index_));
            break;
        case Kind::SequenceCombo: {
            // The sequence names are refilled on every Show because the collection tag may have
            // changed since the last one.
            FillSequences();
            static_cast<ComboBox*>(widget_)->SelectByData(IndexData(ReadMemberValue(scope, *member_, index_)));
            break;
        }
        case Kind::SubStructButton:
            break;
    }
}

void MemberChangeListener::Connect() {
    switch (kind_) {
        case Kind::RealField:
        case Kind::IntegerField: {
            auto* field = static_cast<StructNumberField*>(widget_);
            ConnectSignal<&MemberChangeListener::OnFieldChanged>(field->changed, this);
            ConnectSignal<&MemberChangeListener::OnFieldLeft>(field->left, this);
            break;
        }
        case Kind::BitBox:
            ConnectSignal<&MemberChangeListener::OnBoxClicked>(static_cast<CheckBox*>(widget_)->clicked, this);
            break;
        case Kind::EnumCombo:
        case Kind::TagCombo:
        case Kind::SequenceCombo:
            ConnectSignal<&MemberChangeListener::OnComboPicked>(static_cast<ComboBox*>(widget_)->selectionChanged,
                                                                this);
            break;
        case Kind::SubStructButton:
            ConnectSignal<&MemberChangeListener::OnButtonClicked>(static_cast<Button*>(widget_)->clicked, this);
            break;
    }
}

void MemberChangeListener::Changed() { editor_->EmitChanged(); }

void MemberChangeListener::OnFieldChanged() {
    auto* field = static_cast<StructNumberField*>(widget_);
    // Ignores text that was set only to display the record or to repair the field.
    if (field->IsQuiet()) return;
    const std::string text = field->GetText();
    const StructScope& scope = editor_->GetScope();
    if (kind_ == Kind::IntegerField) {
        // Read as the box reads its number, past its 32 bits for `ulong`.
        i64 value = 0;
        // Text the box reads as zero keeps value at 0. Any other text that doesn't parse is left
        // alone without writing anything.
        if (!ReadsAsZeroInNumberField(kInputInteger, text) && !ParseMemberInteger(text, &value)) return;
        // An unchanged value is neither written nor announced.
        if (value == ReadMemberValue(scope, *member_, index_)) return;
        if (WriteMemberValue(scope, *member_, index_, value)) {
            Changed();
        } else if (!(member_->HasLowerBound() && value < ReadLowerBound(scope, *member_, index_))) {
            // A number below a lower bound may be the start of one above it
            // and is passed over quietly; one the member cannot hold is refused.
            OsBeep();
        }
        return;
    }
    float value = 0;
    if (!ParseRealField(text, &value)) return;
    // A real field is written through its display value and announced only if the write succeeds.
    if (WriteMemberDisplayValue(scope, *member_, index_, value)) Changed();
}

void MemberChangeListener::OnFieldLeft() {
    // What the field shows once the user is done is what the record holds.
    Show();
}

void MemberChangeListener::OnBoxClicked() {
    const bool on = static_cast<CheckBox*>(widget_)->IsChecked();
    if (WriteMemberBit(editor_->GetScope(), *member_, index_, bit_, on)) Changed();
}

void MemberChangeListener::OnComboPicked(intptr_t item, intptr_t data) {
    // An item of 0 means no item was picked.
    if (!item) return;
    const StructScope& scope = editor_->GetScope();
    i64 value = 0;
    if (kind_ == Kind::TagCombo) {
        const auto* box = static_cast<StructTagComboBox*>(widget_);
        const auto* tag = reinterpret_cast<const TagEntry*>(data);
        u32 id = kNoTagId;
        // The missing marker maps back to the id the record held, null data maps to kNoTagId, and
        // any other data is a tag whose header gives the id.
        if (reinterpret_cast<void*>(data) == StructTagComboBox::MissingTagData()) {
            id = box->GetMissingTagId();  // back to the id the record held
        } else if (tag) {
            TagHeader header;
            GetTagHeader(tag, &header);
            id = header.tag_id;
        }
        value = static_cast<i32>(id);
    } else {
        value = static_cast<i64>(data);
    }
    if (ReadMemberValue(scope, *member_, index_) == value) return;
    // A refused value beeps, and the stored value is shown again so the combo never shows a value
    // the record doesn't hold.
    if (!WriteMemberValue(scope, *member_, index_, value)) {
        OsBeep();
        Show();
        return;
    }
    Changed();
    // When a collection tag changes, the editor resets the sequences that depend on that member.
    if (kind_ == Kind::TagCombo && IsCollectionMember(*member_)) editor_->ResetDependentSequences(*member_);
}

void MemberChangeListener::ResetSequence() {
    // -1 is the "<no sequence>" value. The combo is then refilled from whatever collection the tag
    // now names.
    WriteMemberValue(editor_->GetScope(), *member_, index_, -1);
    FillSequences();
}

void MemberChangeListener::OnButtonClicked() {
    // The nested editor opens on element 0 of the member. Buttons are only made for members whose
    // count is 1. A negative result from opening the editor beeps.
    u8* element = ArrayElementAddress(editor_->GetScope(), *member_, 0);
    if (!element || !member_->nested) return;
    if (OpenStructEditorWindow(*member_->nested, editor_, element, title_) < 0) OsBeep();
}

// ---- making the widgets -------------------------------------------------------------

namespace {

bool ReadItemNumber(const tinyxml2::XMLElement& item, const char* name, i64 fallback, i64* value) {
    *value = fallback;
    // value is preset to fallback and accepted within plus or minus 2^40. Only an Invalid result
    // fails the item.
    return QueryXmlInteger(item, name, -(i64{1} << 40), i64{1} << 40, value) != XmlNumber::Invalid;
}

}  // namespace

Window* CreateItemWidget(StructEditor* editor, Window* parent, const tinyxml2::XMLElement& item) {
    const StructScope& scope = editor->GetScope();
    const ScopedMember target = FindScopedMember(scope, XmlAttributeText(item, "target"));
    if (!target.member) return nullptr;
    const StructMember& member = *target.member;
    i64 index = 0, bit = -1;
    if (!ReadItemNumber(item, "index", 0, &index) || !IsValidItemIndex(member, index)) return nullptr;
    if (!ReadItemNumber(item, "bit", -1, &bit)) return nullptr;
    // Whether there is a bit depends on the attribute being present, not on its value, since its
    // fallback is -1.
    const bool has_bit = item.Attribute("bit") != nullptr;
    const std::string text = XmlAttributeText(item, "text");
    using Kind = MemberChangeListener::Kind;
    Window* widget = nullptr;
    Kind kind;
    const StructMember* collection_member = nullptr;
    const u32 code = member.type_code;

    if (code == kMemberSubstruct) {
        if (!member.nested) return nullptr;
        const bool runtime = FindScopedMember(scope, member.runtime_count).member != nullptr;
        // A member with a runtime count, or a count other than 1, gets an array editor and no
        // listener.
        if (runtime || member.count != 1) return new SubStructArrayEdit(editor, parent, member, item);
        auto* button = new Button(parent, 0);
        button->SetTitle(text.c_str());
        button->SizeToFit();
        widget = button;
        kind = Kind::SubStructButton;
    } else if (IsIntegerFieldType(code) && has_bit) {
        if (!IsValidItemBit(member, bit)) return nullptr;
        auto* box = new CheckBox(parent, 0);
        box->SetTitle(text.c_str());
        box->SizeToFit();
        widget = box;
        kind = Kind::BitBox;
    } else if (IsRealFieldType(code) || IsIntegerFieldType(code)) {
        const bool real = IsRealFieldType(code);
        auto* field = new StructNumberField(real ? TextBox::kRealField : TextBox::kIntegerField, parent);
        // The field is a fixed 64 wide and one line high.
        field->SetSize(kNumberFieldWidth, field->GetLineHeight());
        widget = field;
        kind = real ? Kind::RealField : Kind::IntegerField;
    } else if (code == kMemberShortEnum || code == kMemberByteEnum) {
        // The combo is editable, so a stored value that no entry names can still be shown as text.
        auto* box = new ComboBox(parent, ComboBox::kEditable);
        for (const EnumEntry& entry : static_cast<const EnumMember&>(member).entries)
            box->AddItem(IndexData(entry.value), entry.text.c_str(), false);
        widget = box;
        kind = Kind::EnumCombo;
    } else if (code == kMemberTag) {
        const u32 group = static_cast<const TagMember&>(member).group;
        widget = new StructTagComboBox(parent, editor->GetTagChoices(group));
        kind = Kind::TagCombo;
    } else if (code == kMemberSequenceIndex) {
        // The item's "tag" attribute names the member that holds the collection tag.
        collection_member = FindScopedMember(scope, XmlAttributeText(item, "tag")).member;
        // Names come only from a tag member; anything else is left out.
        if (!collection_member || collection_member->type_code != kMemberTag) return nullptr;
        widget = new ComboBox(parent, 0);
        kind = Kind::SequenceCombo;
    } else {
        return nullptr;  // padding and colours have no widget
    }

    auto listener = std::make_unique<MemberChangeListener>(editor, kind, &member, widget, static_cast<u32>(index),
                                                           static_cast<u32>(has_bit ? bit : 0), collection_member, text);
    // Show runs before Connect, so displaying the stored value triggers none of the listener's
    // handlers.
    listener->Show();
    listener->Connect();
    // The editor takes ownership of the listener.
    editor->AddListener(std::move(listener));
    return widget;
}

}  // namespace pirn
