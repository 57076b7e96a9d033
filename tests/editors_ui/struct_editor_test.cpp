// The struct editors on the headless window system: the form geometry, what
// every kind of field shows and writes, that nothing is written without an
// edit, the refusals, nested editors and sub-struct arrays, saving, and the
// shared collections of sequence lists.

#include "editors/ui/struct_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "codex/four_char_code.h"
#include "codex/tag_attachments.h"
#include "codex/tag_operations.h"
#include "codex/ui/tag_editor_open.h"
#include "collections/collection_tag.h"
#include "editors/struct_collection_cache.h"
#include "editors/struct_definition.h"
#include "editors/struct_member.h"
#include "editors/ui/struct_array_edit.h"
#include "editors/ui/struct_item_widgets.h"
#include "editors/ui/struct_table.h"
#include "editors/ui/struct_tag_edit.h"
#include "platform/scratch_stream.h"
#include "tests/editors/grammar_record.h"
#include "tests/editors_ui/editors_window_fixture.h"
#include "ui/check_box.h"
#include "ui/frame_step.h"
#include "ui/window_system.h"

namespace pirn_test {
namespace {

using editors_test::Bytes;
using editors_test::GrammarWindRecord;
using pirn::ComboBox;
using pirn::MemberChangeListener;
using pirn::StructEditor;
using pirn::StructNumberField;
using pirn::SubStructArrayEdit;
using pirn::Table;
using pirn::TagEntry;
using pirn::TagStructEdit;

// These group codes identify the tags that the grammar definitions and the tests create.
constexpr u32 kWind = pirn::MakeFourCC("wind");
constexpr u32 kSound = pirn::MakeFourCC("soun");
constexpr u32 kCollection = pirn::MakeFourCC(".256");
constexpr u32 kCore = pirn::MakeFourCC("core");

// The padding of the grammar record reads as zero.
std::vector<u8> WithPaddingZeroed(std::vector<u8> record) {
    // Bytes 62 and 63, and the last byte of each of the four 8-byte elements starting at 68 (75,
    // 83, 91 and 99), come back as zero from the editor. Expected records are built by zeroing the
    // same bytes.
    record[62] = record[63] = 0;
    for (size_t e = 0; e < 4; ++e) record[68 + 8 * e + 7] = 0;
    return record;
}

class StructEditorTest : public EditorsWindowTest {
protected:
    // The grammar definitions are loaded before each test, since the wind form and its members
    // come from them.
    void SetUp() override {
        EditorsWindowTest::SetUp();
        LoadDefinitions(editors_test::DefinitionsDir("grammar"));
    }

    // Sound tags for the tag lists and array rows, and a collection of three
    // sequences under f001 (saved through the Codex).
    void AddWorld() {
        // Howl (f001) and Breeze (f002) give the tag lists and the effect rows names to show.
        AddLocalTag(kSound, pirn::MakeFourCC("f001"), "Howl", {1, 2, 3});
        AddLocalTag(kSound, pirn::MakeFourCC("f002"), "Breeze", {4});
        // Dust holds Swirl, Calm and Gust at indices 0, 1 and 2, which is the order the sequence
        // bytes store. Snow holds only Flurry.
        AddCollection(pirn::MakeFourCC("f001"), "Dust", {"Swirl", "Calm", "Gust"});
        AddCollection(pirn::MakeFourCC("f002"), "Snow", {"Flurry"});
    }
    // Writes the collection through the Codex as a real tag: create the entry, open it for
    // writing, save, and close. It then polls so FindTag returns the new entry. EXPECT is used
    // instead of ASSERT because gtest's ASSERT needs a function returning void.
    TagEntry* AddCollection(u32 id, const char* name, const std::vector<const char*>& sequences) {
        pirn::Collection c;
        pirn::InitCollection(&c);
        for (const char* s : sequences) pirn::AddSequence(&c, s);
        pirn::TagHeader header;
        TagEntry* tag = pirn::CreateTag(kCollection, id, name, &header, 0);
        EXPECT_NE(tag, nullptr);
        std::FILE* out = pirn::OpenTagForWriting(tag, &header, nullptr);
        EXPECT_EQ(pirn::SaveCollection(&c, out, &header), 1);
        EXPECT_EQ(pirn::CloseTagForWriting(tag, &header, 1), 1);
        pirn::FreeCollection(&c);
        pirn::PollLocalFolder(true);
        return pirn::FindTag(kCollection, id);
    }

    // Returns null when the editor fails to open or is not a TagStructEdit. The default record is
    // GrammarWindRecord.
    TagStructEdit* OpenWind(const std::vector<u8>& data = GrammarWindRecord()) {
        TagEntry* tag = AddLocalTag(kWind, pirn::MakeFourCC("w001"), "Gale", data);
        return dynamic_cast<TagStructEdit*>(pirn::OpenTagEditor(tag));
    }

    // Returns the first listener whose member name and index match. With any_kind true, as by
    // default, kind is ignored.
    static MemberChangeListener* ListenerOf(StructEditor* editor, const char* member, u32 index = 0,
                                            MemberChangeListener::Kind kind = MemberChangeListener::Kind::RealField,
                                            bool any_kind = true) {
        for (const auto& l : editor->GetListeners())
            if (l->member()->name == member && l->index() == index && (any_kind || l->kind() == kind)) return l.get();
        return nullptr;
    }
    // Returns null when no listener matches or when its widget is not a number field.
    static StructNumberField* Field(StructEditor* editor, const char* member, u32 index = 0) {
        MemberChangeListener* l = ListenerOf(editor, member, index);
        return l ? dynamic_cast<StructNumberField*>(l->widget()) : nullptr;
    }
    static ComboBox* Combo(StructEditor* editor, const char* member) {
        MemberChangeListener* l = ListenerOf(editor, member);
        return l ? dynamic_cast<ComboBox*>(l->widget()) : nullptr;
    }
    // What the user does: the field takes the focus by Tab (all of its text
    // selected), the characters are typed ('\b' is Backspace), and the focus
    // moves on.
    static void TypeInto(pirn::TextBox* field, const std::string& text, bool leave = true) {
        // Focus by Tab selects all of the field's text, so the first typed character replaces it,
        // as the user's typing would.
        pirn::ActivateWindow(field, pirn::kFocusByTab);
        for (char c : text) {
            if (c == '\b')
                field->DeleteBackward();
            else
                field->TypeChar(static_cast<u8>(c));
            // Each keystroke is reported at once, so a value that stops fitting is refused at the
            // character that breaks it.
            field->NotifyIfModified();
        }
        // Moving the focus on is what commits the final text to the record. Pass leave = false to
        // keep the field focused.
        if (leave) pirn::ActivateWindow(field->GetTabNext(), pirn::kFocusByTab);
    }
    // The record as it goes to disk (big-endian).
    static std::vector<u8> Record(StructEditor* editor) {
        std::FILE* f = pirn::OpenScratchFile();
        // WriteStruct returns the number of bytes written, which must equal the whole record.
        EXPECT_EQ(pirn::WriteStruct(editor->GetData(), f), editor->GetData().size());
        const std::vector<u8> bytes = editors_test::StreamContents(f);
        std::fclose(f);
        return bytes;
    }
    static std::string Text(pirn::Window* w) {
        if (auto* box = dynamic_cast<pirn::TextBox*>(w)) return box->GetText();
        if (auto* combo = dynamic_cast<ComboBox*>(w)) return combo->GetField()->GetText();
        // Returns an empty string for widgets with no text, such as check boxes and buttons.
        return "";
    }
    // Picks the combo box's item with that text, as a click in its list does.
    static void Pick(ComboBox* box, const std::string& text) {
        // Tag combo boxes fill their lists lazily, so the list is filled first or the wanted name
        // might not be there. When several items match, the last one is picked.
        if (auto* tags = dynamic_cast<pirn::StructTagComboBox*>(box)) tags->FillChoices();
        pirn::ListItem* item = nullptr;
        for (pirn::ListItem* i = box->GetList()->GetFirstItem(); i; i = i->next)
            if (i->text == text) item = i;
        ASSERT_NE(item, nullptr) << text;
        box->GetList()->SelectItem(item, false);
    }
    static int Beeps() { return headless::Record().beeps; }
};

// ---- the form ---------------------------------------------------------------------

struct GeometryCase {
    const char* what;
    const char* form;
    // The size the root form must report after layout.
    i32 width, height;                 // the root form's client size
    // Compared after sorting, so the order in which the editor creates its child windows does not
    // matter.
    std::vector<std::array<i32, 4>> cells;  // x, y, width, height of each widget in the editor, in order
};

TEST_F(StructEditorTest, FormsAreLaidOutByColumnsRowsFramesAndAlignment) {
    const GeometryCase cases[] = {
        {"a framed table with a caption, cells aligned right",
         R"(<structedit struct="geo" text="Box" layout="table" align="right">
              <row><label text="AB:"/><item target="a"/></row>
              <row><label text="C:"/><item target="b"/></row>
            </structedit>)",
         // columns 25 + 4 and 64 + 4; rows 21 + 1; frame 48 x (36 + 24)
         145, 104,
         {{28, 40, 25, 21}, {57, 40, 64, 14}, {36, 62, 17, 21}, {57, 62, 64, 14}}},
        {"framed groups sharing their columns, a stretched one",
         R"(<structedit struct="geo" alignchildren="true">
              <frame layout="table"><row><label text="A:"/><item target="a"/></row></frame>
              <frame text="T" layout="horizontal" stretch="true"><label text="Long label:"/><label text="x"/></frame>
            </structedit>)",
         // columns 93 and 68 in both groups; 58 and 82 high; root column 209 + 4
         213, 142,
         {{24, 16, 17, 21}, {117, 16, 64, 14}, {24, 99, 93, 21}, {117, 99, 68, 21}}},
        {"a horizontal row centred, no frame",
         R"(<structedit struct="geo" layout="horizontal" align="center"><label text="Wide text:"/><item target="b"/></structedit>)",
         85 + 68, 22,
         {{2, 0, 81, 21}, {87, 0, 64, 14}}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case defines a fresh struct geo with two longs, a and b, and its own form for it.
        LoadDefinitionText(std::string(R"(<pirnxmlfile><struct name="geo"><long name="a"/><long name="b"/></struct>)") +
                           c.form + "</pirnxmlfile>");
        auto* editor = new StructEditor(*pirn::FindStructDefinition("geo"), nullptr);
        // BuildForm returns 1 when the form and its widgets were created.
        ASSERT_EQ(editor->BuildForm(), 1);
        EXPECT_EQ(editor->GetForm()->GetClientWidth(), c.width);
        EXPECT_EQ(editor->GetForm()->GetClientHeight(), c.height);
        std::vector<std::array<i32, 4>> cells;
        // The editor's OK and Cancel buttons and its form are skipped, so only the laid-out label
        // and item windows are compared.
        for (pirn::Window* w = editor->GetFirstChild(); w; w = w->GetNextSibling()) {
            if (w == editor->GetForm() || w == editor->GetOkButton() || w == editor->GetCancelButton()) continue;
            const pirn::Rect f = w->GetFrame();
            cells.push_back({f.left, f.top, f.Width(), f.Height()});
        }
        std::vector<std::array<i32, 4>> expected = c.cells;
        std::sort(cells.begin(), cells.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(cells, expected);
        // OK and Cancel, 96 px wide, on a 32-px strip below the form; a form
        // narrower than both buttons still shows them whole.
        const i32 width = std::max(c.width, 208);
        // The button strip adds 32 px below the form.
        EXPECT_EQ(editor->GetClientHeight(), c.height + 32);
        EXPECT_EQ(editor->GetClientWidth(), width);
        EXPECT_EQ(editor->GetOkButton()->GetFrame().left, width - 208);
        EXPECT_EQ(editor->GetCancelButton()->GetFrame().left, width - 104);
        EXPECT_EQ(editor->GetOkButton()->GetFrame().top, c.height);
        EXPECT_EQ(editor->GetOkButton()->GetWidth(), 96);
        pirn::DestroyWindow(editor);
        StepFrame();
    }
}

TEST_F(StructEditorTest, AStretchedComboBoxKeepsItsButtonAtItsRightEdge) {
    LoadDefinitionText(R"(<pirnxmlfile>
      <struct name="geo"><short_enum name="e"><member text="A" value="0"/></short_enum></struct>
      <structedit struct="geo" layout="table" stretch="true">
        <row><label text="A much longer label than the box"/></row><row><item target="e"/></row>
      </structedit>
    </pirnxmlfile>)");
    auto* editor = new StructEditor(*pirn::FindStructDefinition("geo"), nullptr);
    ASSERT_EQ(editor->BuildForm(), 1);
    auto* combo = dynamic_cast<ComboBox*>(editor->GetListeners()[0]->widget());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetWidth(), 32 * 8 + 1 + 4);  // the label, 1 px, the column's 4
    // Stretching the box also moves its drop-down button to the box's new right edge.
    EXPECT_EQ(combo->GetButton()->GetFrame().right, combo->GetWidth());
    pirn::DestroyWindow(editor);
    StepFrame();
}

TEST_F(StructEditorTest, ItemsNamingNoMemberOrAPlaceOutsideItMakeNoWidget) {
    LoadDefinitionText(R"(<pirnxmlfile>
      <struct name="geo"><word name="a" count="2"/><byte name="b"/><color name="c"/><padding/></struct>
      <structedit struct="geo" layout="horizontal">
        <item target="a" index="1"/><item target="a" index="2"/><item target="a" index="-1"/>
        <item target="b" bit="7" text="top"/><item target="b" bit="8" text="past"/>
        <item target="missing"/><item target="c"/><item target="a" index="x"/>
      </structedit>
    </pirnxmlfile>)");
    auto* editor = new StructEditor(*pirn::FindStructDefinition("geo"), nullptr);
    ASSERT_EQ(editor->BuildForm(), 1);
    // Only two of the eight items get widgets: a at index 1, inside its count of 2, and bit 7 of
    // the byte b. Index 2, -1 and "x", bit 8, the missing member and the color member make none.
    ASSERT_EQ(editor->GetListeners().size(), 2u);
    EXPECT_EQ(editor->GetListeners()[0]->index(), 1u);
    EXPECT_EQ(editor->GetListeners()[1]->kind(), MemberChangeListener::Kind::BitBox);
    pirn::DestroyWindow(editor);
    StepFrame();
}

TEST_F(StructEditorTest, FieldsShowTheRecordScaledRoundedAndByTheirRules) {
    AddWorld();
    TagStructEdit* tag_editor = OpenWind();
    ASSERT_NE(tag_editor, nullptr);
    StructEditor* e = tag_editor->GetStructEditor();
    // The tag editor is as wide as its form (and as high as the screen lets it).
    EXPECT_EQ(tag_editor->GetClientSize().x, e->GetForm()->GetWidth());
    EXPECT_EQ(tag_editor->GetClientSize().y, e->GetHeight());
    EXPECT_FALSE(tag_editor->TestFlags(pirn::Window::kResizable));
    struct Case {
        const char* member;
        u32 index;
        const char* shown;
    } cases[] = {
        {"strength", 0, "2.5"},
        {"seed", 0, "-2"},
        {"mask", 0, "4294967295"},  // unsigned 32 bits, never negative
        {"period", 0, "1.5"},       // 45 thirtieths of a second
        {"drag", 0, "1.5"},
        {"turns", 0, "-32768"},
        {"gust", 0, "1.0"},
        {"height_min", 0, "-2.0"},
        {"height_max", 0, "-1.996"},  // the bound + 2, in world units, 3 decimals
        {"calm", 0, "1.0"},           // 65535 / 65536, unsigned, at 3 decimals
        {"scale", 0, "1.5"},
        {"spin", 0, "2700.0"},        // no decimals for angular velocities
        {"heading", 0, "90.0"},       // nor for angles
        {"opacity", 0, "0.5"},
        {"levels", 0, "10"},
        {"levels", 2, "30"},
        {"level_caps", 2, "34"},      // 30 + 5 - 1
        {"mode", 0, "Gusting"},
        {"season", 0, "Winter"},
        {"collection", 0, "Dust"},
        {"sequence", 0, pirn::kNoSequenceText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        MemberChangeListener* l = ListenerOf(e, c.member, c.index);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(Text(l->widget()), c.shown);
    }
    auto* flags0 = dynamic_cast<pirn::CheckBox*>(ListenerOf(e, "flags")->widget());
    ASSERT_NE(flags0, nullptr);
    // The first flags bit is set in GrammarWindRecord, so its box shows checked.
    EXPECT_TRUE(flags0->IsChecked());
    // The sequence list holds the collection's sequences, sorted, after "<no sequence>".
    std::vector<std::string> rows;
    for (pirn::ListItem* i = Combo(e, "sequence")->GetList()->GetFirstItem(); i; i = i->next) rows.push_back(i->text);
    // The list is sorted by name, but picking an item stores its index in the collection's own
    // order.
    EXPECT_EQ(rows, (std::vector<std::string>{pirn::kNoSequenceText, "Calm", "Gust", "Swirl"}));
}

TEST_F(StructEditorTest, OpeningTabbingThroughAndClosingWithoutEditsChangesNoByte) {
    AddWorld();
    // Values a form shows rounded or cannot show at all: a real too large for
    // the field ("invalid ???"), a tag no Codex has, an enumeration value
    // without an entry, a sequence the collection lacks.
    std::vector<u8> data = GrammarWindRecord();
    const u32 big = editors_test::FloatBits(123456789.0f);
    // The float's bits go into bytes 0 to 3 in big-endian order (big >> 24 first), where the
    // strength member lives.
    for (int i = 0; i < 4; ++i) data[size_t(i)] = u8(big >> (24 - 8 * i));
    // Mode is a short at bytes 38 and 39 and sequence a short at bytes 40 and 41. 'z' replaces the
    // first character of the collection id at byte 4.
    data[38] = 0x00, data[39] = 0x09;  // mode 9
    data[40] = 0x00, data[41] = 0x07;  // sequence 7
    data[4] = 'z';                     // collection 'z001', missing
    TagStructEdit* tag_editor = OpenWind(data);
    ASSERT_NE(tag_editor, nullptr);
    StructEditor* e = tag_editor->GetStructEditor();
    // The only difference between the data given and the record read back is the zeroed padding.
    const std::vector<u8> read = WithPaddingZeroed(data);
    EXPECT_EQ(Record(e), read);
    EXPECT_EQ(Text(Field(e, "strength")), "invalid ???");
    EXPECT_EQ(Text(Combo(e, "collection")), "<missing 'z001'>");
    EXPECT_EQ(Text(Combo(e, "mode")), "9");  // no entry names it: shown as the number
    // Round the whole tab ring once: every field gains and loses the focus.
    pirn::Window* start = e->GetOkButton();
    pirn::Window* w = start;
    int stops = 0;
    do {
        w = w->GetTabNext();
        pirn::ActivateWindow(w, pirn::kFocusByTab);
        ++stops;
    } while (w != start && stops < 100);
    EXPECT_EQ(w, start);
    // Over twenty stops means every field of the form, not only a few, gained and lost the focus.
    EXPECT_GT(stops, 20);
    EXPECT_EQ(Record(e), read);
    EXPECT_FALSE(tag_editor->IsModified());
    // A value the field cannot show is still kept as stored: leaving the field does not overwrite
    // it.
    EXPECT_EQ(Text(Field(e, "strength")), "invalid ???");  // shown as the record holds it

    // Closing asks nothing and leaves the file as it was.
    const std::vector<u8> before = ReadAll(LocalFile(Label(kWind), "Gale"));
    tag_editor->Close(1);
    StepFrame();
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(ReadAll(LocalFile(Label(kWind), "Gale")), before);
}

TEST_F(StructEditorTest, TypedNumbersAreStoredByTheMemberRules) {
    struct Case {
        const char* what;
        const char* member;
        u32 index;
        const char* typed;
        size_t offset;
        std::vector<u8> stored;  // big-endian bytes at offset
        bool beeps;
    } cases[] = {
        {"past the signed range of 32 bits", "mask", 0, "4000000000", 12, {0xEE, 0x6B, 0x28, 0x00}, false},
        {"a plain long", "seed", 0, "-70000", 8, {0xFF, 0xFE, 0xEE, 0x90}, false},
        {"a short refuses what does not fit and keeps the last that did", "turns", 0, "40000", 28, {0x0F, 0xA0},
         true},
        {"2 in a 1/256 byte is clamped to 255", "opacity", 0, "2", 53, {0xFF}, false},
        {"-1 in an unsigned fraction is clamped to 0", "calm", 0, "-1", 42, {0x00, 0x00}, false},
        {"200 in a short fixed saturates", "scale", 0, "200", 44, {0x7F, 0xFF}, false},
        {"seconds become thirtieths", "period", 0, "2.5", 16, {0, 0, 0, 75}, false},
        {"the lower bound itself is stored as 0", "level_caps", 2, "30", 110, {0x00, 0x00}, false},
        {"above the bound: value - bound + 1", "level_caps", 2, "35", 110, {0x00, 0x06}, false},
        {"below the bound would read back otherwise: refused", "level_caps", 2, "29", 110, {0x00, 0x05}, false},
        {"world units with a lower bound", "height_max", 0, "-1", 36, {0x02, 0x01}, false},
        {"a real keeps its float", "strength", 0, "-0.75", 0, {0xBF, 0x40, 0x00, 0x00}, false},
        {"degrees become turn fractions", "heading", 0, "-90", 48, {0xC0, 0x00}, false},
        {"half a turn does not fit a signed angle: clamped", "heading", 0, "180", 48, {0x7F, 0xFF}, false},
        // A field cleared, or left holding only a sign or a point, reads as 0.
        {"a cleared integer field", "seed", 0, "\b", 8, {0, 0, 0, 0}, false},
        {"a cleared short", "turns", 0, "\b", 28, {0, 0}, false},
        {"an unsigned field holding only '-'", "mask", 0, "-", 12, {0, 0, 0, 0}, false},
        {"a cleared real", "strength", 0, "\b", 0, {0, 0, 0, 0}, false},
        {"a scaled field holding only '-'", "period", 0, "-", 16, {0, 0, 0, 0}, false},
        {"a scaled field holding only '.'", "drag", 0, ".", 24, {0, 0, 0, 0}, false},
    };
    // Each case opens its own editor on the unchanged GrammarWindRecord, so earlier typing cannot
    // leak into later cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagStructEdit* tag_editor = OpenWind();
        ASSERT_NE(tag_editor, nullptr);
        StructEditor* e = tag_editor->GetStructEditor();
        StructNumberField* field = Field(e, c.member, c.index);
        ASSERT_NE(field, nullptr);
        const int beeps = Beeps();
        TypeInto(field, c.typed);
        const std::vector<u8> record = Record(e);
        // Only the member's own bytes are compared, at its offset in the big-endian record.
        EXPECT_EQ(std::vector<u8>(record.begin() + long(c.offset), record.begin() + long(c.offset + c.stored.size())),
                  c.stored);
        EXPECT_EQ(Beeps() > beeps, c.beeps);
        // The modified mark the typing set is cleared before this case's editor is closed.
        tag_editor->SetModified(false);
        tag_editor->Close(0);
        StepFrame();
    }
}

TEST_F(StructEditorTest, ChoicesWriteTheirValuesAndANewCollectionResetsItsSequences) {
    AddWorld();
    TagStructEdit* tag_editor = OpenWind();
    ASSERT_NE(tag_editor, nullptr);
    StructEditor* e = tag_editor->GetStructEditor();
    // Returns n bytes of the current record starting at offset.
    auto at = [&](size_t offset, size_t n) {
        const std::vector<u8> r = Record(e);
        return std::vector<u8>(r.begin() + long(offset), r.begin() + long(offset + n));
    };
    // Gust sits third in the sorted list but at index 2 in Dust's own order, and that index is
    // what gets stored.
    Pick(Combo(e, "sequence"), "Gust");  // index 2 in the collection
    EXPECT_EQ(at(40, 2), (std::vector<u8>{0, 2}));
    EXPECT_TRUE(tag_editor->IsModified());
    Pick(Combo(e, "mode"), "Still");
    EXPECT_EQ(at(38, 2), (std::vector<u8>{0, 0}));
    Pick(Combo(e, "season"), "Spring");
    EXPECT_EQ(at(52, 1), (std::vector<u8>{0}));

    auto* flag = dynamic_cast<pirn::CheckBox*>(ListenerOf(e, "flags")->widget());
    // Setting kUp on the checked box acts as the click that unchecks it. The flag short then reads
    // 0x8000.
    flag->SetState(pirn::Button::kUp, false);  // a click on the checked box
    EXPECT_EQ(at(30, 2), (std::vector<u8>{0x80, 0x00}));

    // Another collection: the sequence goes back to none and lists Snow's.
    Pick(Combo(e, "collection"), "Snow");
    EXPECT_EQ(at(4, 4), (std::vector<u8>{'f', '0', '0', '2'}));
    // A new collection makes the old sequence index meaningless, so the sequence is reset to
    // 0xFFFF, which shows as no sequence.
    EXPECT_EQ(at(40, 2), (std::vector<u8>{0xFF, 0xFF}));
    EXPECT_EQ(Text(Combo(e, "sequence")), pirn::kNoSequenceText);
    // The two rows are the no-sequence item and Snow's only sequence, Flurry.
    EXPECT_EQ(Combo(e, "sequence")->GetList()->GetRowCount(), 2);
    Pick(Combo(e, "collection"), pirn::kNoTagText);
    // Choosing no tag stores an id of all 0xFF bytes.
    EXPECT_EQ(at(4, 4), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(StructEditorTest, TagListsOfAFormAreListedOnceAndFilledWhenOpened) {
    AddWorld();
    TagStructEdit* tag_editor = OpenWind();
    StructEditor* e = tag_editor->GetStructEditor();
    auto* box = dynamic_cast<pirn::StructTagComboBox*>(Combo(e, "collection"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsFilled());
    // Before it is filled, the list holds only the two rows needed to show the current value.
    EXPECT_EQ(box->GetList()->GetRowCount(), 2);  // "<no tag>" and the tag shown
    const i32 width = box->GetWidth();
    box->FillChoices();
    std::vector<std::string> rows;
    for (pirn::ListItem* i = box->GetList()->GetFirstItem(); i; i = i->next) rows.push_back(i->text);
    EXPECT_EQ(rows, (std::vector<std::string>{pirn::kNoTagText, "Dust", "Snow"}));
    EXPECT_EQ(Text(box), "Dust");
    // Filling the list does not change the width, since the box was already sized for the longest
    // name.
    EXPECT_EQ(box->GetWidth(), width);  // sized for every name from the start
    // Repeated calls for one group return the same choices.
    EXPECT_EQ(e->GetTagChoices(kCollection), e->GetTagChoices(kCollection));
}

// A stored id that names no available tag is kept as it is and shown as
// what it is, not as "<no tag>" (which stays for -1): the modder sees the
// dangling reference, saving writes it back, another choice replaces it and
// the missing item takes it back.
TEST_F(StructEditorTest, AMissingTagIdIsShownAsItselfKeptOnSaveAndReplacedByAChoice) {
    AddWorld();
    std::vector<u8> data = GrammarWindRecord();
    data[4] = 'z';  // collection 'z001': no such tag
    // Both paths are tried: the list filled before the value is checked, and filled only when
    // picking.
    for (bool filled_first : {false, true}) {
        SCOPED_TRACE(filled_first ? "the list filled before" : "the list filled when picked");
        TagStructEdit* tag_editor = OpenWind(data);
        ASSERT_NE(tag_editor, nullptr);
        StructEditor* e = tag_editor->GetStructEditor();
        auto* box = dynamic_cast<pirn::StructTagComboBox*>(Combo(e, "collection"));
        ASSERT_NE(box, nullptr);
        auto rows = [&] {
            std::vector<std::string> texts;
            for (pirn::ListItem* i = box->GetList()->GetFirstItem(); i; i = i->next) texts.push_back(i->text);
            return texts;
        };
        if (filled_first) box->FillChoices();
        EXPECT_EQ(Text(box), "<missing 'z001'>");
        // The box is at least wide enough to show the missing-tag text whole.
        EXPECT_GE(box->GetWidth(), box->WidthToShowText(box->GetTextWidth("<missing 'z001'>")));
        box->FillChoices();
        // The missing id gets its own row, right after the no-tag row, so it can be picked again.
        EXPECT_EQ(rows(), (std::vector<std::string>{pirn::kNoTagText, "<missing 'z001'>", "Dust", "Snow"}));
        EXPECT_EQ(Text(box), "<missing 'z001'>");

        // Saved untouched, the id stays.
        tag_editor->SaveChanges();
        const std::vector<u8> saved = LocalData(kWind, "Gale");
        ASSERT_GE(saved.size(), 8u);
        // Bytes 4 to 7 of the saved data still hold the dangling id z001.
        EXPECT_EQ(std::vector<u8>(saved.begin() + 4, saved.begin() + 8), (std::vector<u8>{'z', '0', '0', '1'}));

        auto collection = [&] {
            const std::vector<u8> r = Record(e);
            return std::vector<u8>(r.begin() + 4, r.begin() + 8);
        };
        Pick(box, "Snow");
        EXPECT_EQ(collection(), (std::vector<u8>{'f', '0', '0', '2'}));
        EXPECT_TRUE(tag_editor->IsModified());
        // Picking the missing row writes back exactly the id the record had before.
        Pick(box, "<missing 'z001'>");
        EXPECT_EQ(collection(), (std::vector<u8>{'z', '0', '0', '1'}));
        Pick(box, pirn::kNoTagText);
        EXPECT_EQ(collection(), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF}));
        // This save leaves the tag in the all-0xFF state that this pass picked last. The next pass
        // reopens from data, not from this file.
        tag_editor->SaveChanges();
        tag_editor->Close(1);
        IdleFrame();
    }
}

TEST_F(StructEditorTest, ATagDeletedWhileTheFormIsOpenIsNoLongerOffered) {
    // The deleted collection has no other copy: the Codex frees its entry.
    AddWorld();
    for (bool filled_first : {false, true}) {
        SCOPED_TRACE(filled_first ? "deleted after the list was filled" : "deleted before");
        // The first pass deleted Snow, so the second pass adds it again before opening the editor.
        if (!pirn::FindTag(kCollection, pirn::MakeFourCC("f002"))) AddCollection(pirn::MakeFourCC("f002"), "Snow", {"Flurry"});
        TagStructEdit* tag_editor = OpenWind();
        ASSERT_NE(tag_editor, nullptr);
        auto* box = dynamic_cast<pirn::StructTagComboBox*>(Combo(tag_editor->GetStructEditor(), "collection"));
        ASSERT_NE(box, nullptr);
        if (filled_first) box->FillChoices();
        // DeleteTag returns 1 when it succeeds. With no other copy of Snow, its entry leaves the
        // Codex too, so FindTagEntry returns null.
        ASSERT_EQ(pirn::DeleteTag(pirn::FindTag(kCollection, pirn::MakeFourCC("f002"))), 1);
        ASSERT_EQ(pirn::FindTagEntry(kCollection, pirn::MakeFourCC("f002")), nullptr);
        // Refilling the list drops the deleted tag, whether the list had been filled before or
        // not.
        box->FillChoices();
        std::vector<std::string> rows;
        for (pirn::ListItem* i = box->GetList()->GetFirstItem(); i; i = i->next) rows.push_back(i->text);
        EXPECT_EQ(rows, (std::vector<std::string>{pirn::kNoTagText, "Dust"}));
        Pick(box, "Dust");
        EXPECT_EQ(Text(box), "Dust");
        tag_editor->Close(1);
        IdleFrame();
    }
}

// ---- nested editors and arrays -----------------------------------------------------

TEST_F(StructEditorTest, NestedFormsAndSubStructEditorsEditInPlaceAndMarkTheTagEditor) {
    AddWorld();
    TagStructEdit* tag_editor = OpenWind();
    ASSERT_NE(tag_editor, nullptr);
    StructEditor* e = tag_editor->GetStructEditor();
    // The wind form has a single nested form, More, built with the editor and hidden until it is
    // opened.
    ASSERT_EQ(e->GetNestedForms().size(), 1u);
    Table* more = e->GetNestedForms()[0];
    EXPECT_FALSE(more->IsVisible());
    EXPECT_EQ(std::string(more->GetTitle()), "More");

    // The nested form shows modally; its close box ends the run and keeps it.
    Then([&] {
        EXPECT_EQ(pirn::GetTopModalWindow(), more);
        EXPECT_TRUE(more->IsVisible());
        more->Close(1);
    });
    // The call returns only after the close box ends the run. The form is then hidden, not
    // destroyed, and reused the next time it is opened.
    e->OpenNestedForm(0);
    EXPECT_FALSE(more->IsVisible());
    EXPECT_FALSE(more->IsDestroyed());
    EXPECT_EQ(e->GetNestedForms()[0], more);

    // The "Origin..." button opens the point in a nested editor; OK keeps the
    // edit and marks the tag editor modified.
    MemberChangeListener* origin = ListenerOf(e, "origin");
    ASSERT_NE(origin, nullptr);
    bool seen = false;
    // Callbacks run in the order they were queued: the first types into x, the next presses OK.
    Then([&] {
        auto* nested = dynamic_cast<StructEditor*>(pirn::GetTopModalWindow());
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(std::string(nested->GetTitle()), "Origin...");
        TypeInto(Field(nested, "x"), "12");
        seen = true;
    });
    Then([&] { dynamic_cast<StructEditor*>(pirn::GetTopModalWindow())->GetOkButton()->SetState(1, false); });
    // State 1 stands for the click that opens the Origin editor modally, and the call returns once
    // that editor has closed.
    static_cast<pirn::Button*>(origin->widget())->SetState(1, false);
    EXPECT_TRUE(seen);
    // x is a big-endian short at bytes 64 and 65, so 12 reads as 0 and 12.
    EXPECT_EQ(Record(e)[64], 0);
    EXPECT_EQ(Record(e)[65], 12);
    EXPECT_TRUE(tag_editor->IsModified());

    // OK without an edit leaves the tag editor as it was.
    tag_editor->SetModified(false);
    Then([&] { dynamic_cast<StructEditor*>(pirn::GetTopModalWindow())->GetOkButton()->SetState(1, false); });
    static_cast<pirn::Button*>(origin->widget())->SetState(1, false);
    // Pressing OK with no change in the nested editor does not mark the tag editor modified.
    EXPECT_FALSE(tag_editor->IsModified());

    // Cancel puts the element back.
    Then([&] { TypeInto(Field(dynamic_cast<StructEditor*>(pirn::GetTopModalWindow()), "y"), "99"); });
    Then([&] { dynamic_cast<StructEditor*>(pirn::GetTopModalWindow())->GetCancelButton()->SetState(1, false); });
    static_cast<pirn::Button*>(origin->widget())->SetState(1, false);
    // y, at bytes 66 and 67, keeps its 7 because Cancel threw the typed 99 away.
    EXPECT_EQ(Record(e)[67], 7);
}

TEST_F(StructEditorTest, NestedFormsGoWithTheirEditorAndNeverHoldUpClosingEverything) {
    AddWorld();
    // Forms are windows of their own on the screen's layer, hidden until
    // their button shows them; hidden ones count too: none may outlive its
    // editor.
    auto forms_left = [] {
        int n = 0;
        for (pirn::Window* w = pirn::GetLayerWindow(0)->GetFirstChild(); w; w = w->GetNextSibling())
            if (dynamic_cast<Table*>(w) && !w->IsDestroyed()) ++n;
        return n;
    };
    TagStructEdit* tag_editor = OpenWind();
    ASSERT_NE(tag_editor, nullptr);
    StructEditor* e = tag_editor->GetStructEditor();
    Table* more = e->GetNestedForms()[0];
    EXPECT_EQ(forms_left(), 1);
    EXPECT_FALSE(more->IsVisible());
    bool shown_on_screen = false;
    Then([&] {
        // The form is shown as a child of the layer window, not of its editor.
        shown_on_screen = more->GetParent() == pirn::GetLayerWindow(0) && more->IsVisible();
        more->Close(1);
    });
    e->OpenNestedForm(0);
    EXPECT_TRUE(shown_on_screen);
    EXPECT_FALSE(more->IsVisible());

    // Closed by itself, the editor takes its hidden form along.
    tag_editor->Close(1);
    StepFrame();
    EXPECT_EQ(forms_left(), 0);

    // Closing every window (as quitting does) is not refused by a hidden form.
    ASSERT_NE(OpenWind(), nullptr);
    // CloseAllWindows returns 1 when nothing refused to close, and the hidden form does not
    // refuse.
    EXPECT_EQ(pirn::CloseAllWindows(), 1);
    StepFrame();
    EXPECT_EQ(forms_left(), 0);
    EXPECT_EQ(pirn::GetLayerWindow(0)->GetFirstChild(), nullptr);
}

TEST_F(StructEditorTest, ArraysListTheirElementsAndAddDeleteAndDuplicateByTheirCount) {
    AddWorld();
    std::vector<u8> data = GrammarWindRecord();
    // The sound id of the second effect starts at byte 76, so its fourth character turns f001 into
    // f002.
    data[76 + 3] = '2';  // the second effect's sound is f002
    TagStructEdit* tag_editor = OpenWind(data);
    ASSERT_NE(tag_editor, nullptr);
    StructEditor* e = tag_editor->GetStructEditor();
    SubStructArrayEdit* array = nullptr;
    // The array editor lives in the nested form, not in the root form.
    for (pirn::Window* w = e->GetNestedForms()[0]->GetFirstChild(); w; w = w->GetNextSibling())
        if (auto* a = dynamic_cast<SubStructArrayEdit*>(w)) array = a;
    ASSERT_NE(array, nullptr);
    auto rows = [&] {
        std::vector<std::string> out;
        for (pirn::ListItem* i = array->GetList()->GetFirstItem(); i; i = i->next) out.push_back(i->text);
        return out;
    };
    // Three in use, named by their sounds.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Howl", "Breeze", "Howl"}));
    EXPECT_TRUE(array->GetAddButton()->IsVisible());
    EXPECT_TRUE(array->GetAddButton()->IsEnabled());
    EXPECT_FALSE(array->GetDeleteButton()->IsEnabled());  // nothing selected
    // The list spans from its own left edge to the Duplicate button's right edge.
    EXPECT_EQ(array->GetList()->GetWidth(), array->GetDuplicateButton()->GetFrame().right);
    EXPECT_EQ(array->GetAddButton()->GetFrame().top, SubStructArrayEdit::kButtonTop);

    // Delete the first: the rest move down, the count drops, the freed
    // element is zeroed, and the tag editor is modified.
    array->GetList()->SelectItem(array->GetList()->GetFirstItem(), false);
    EXPECT_TRUE(array->GetDeleteButton()->IsEnabled());
    EXPECT_TRUE(array->DeleteSelected());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Breeze", "Howl"}));
    std::vector<u8> r = Record(e);
    // The in-use count is the byte at offset 51.
    EXPECT_EQ(r[51], 2);
    // Bytes 84 to 99 are elements 2 and 3. The one freed by moving the rest down is zeroed, and
    // the unused one stays zero.
    EXPECT_EQ(std::vector<u8>(r.begin() + 84, r.begin() + 100), std::vector<u8>(16, 0));
    EXPECT_TRUE(tag_editor->IsModified());

    // Duplicate the selected row into element 2; OK keeps it.
    tag_editor->SetModified(false);
    array->GetList()->SelectItem(array->GetList()->GetFirstItem(), false);
    EXPECT_TRUE(array->GetDuplicateButton()->IsEnabled());
    std::string title;
    Then([&] {
        auto* nested = dynamic_cast<StructEditor*>(pirn::GetTopModalWindow());
        title = nested->GetTitle();
        nested->GetOkButton()->SetState(1, false);
    });
    // Duplicating the selected element into the next free slot opens it in a nested editor titled
    // by its 1-based number. OK returns 1.
    EXPECT_EQ(array->AddElement(array->SelectedElement()), 1);
    EXPECT_EQ(title, "effect #3");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Breeze", "Howl", "Breeze"}));
    EXPECT_TRUE(tag_editor->IsModified());

    // Add, then Cancel: the count and the element are as before.
    const std::vector<u8> before = Record(e);
    Then([&] { dynamic_cast<StructEditor*>(pirn::GetTopModalWindow())->GetCancelButton()->SetState(1, false); });
    // Cancel returns 0, and the record is byte for byte as before.
    EXPECT_EQ(array->AddElement(-1), 0);
    EXPECT_EQ(Record(e), before);

    // Full: neither Add nor Duplicate.
    Then([&] { dynamic_cast<StructEditor*>(pirn::GetTopModalWindow())->GetOkButton()->SetState(1, false); });
    // This fills the fourth and last element.
    EXPECT_EQ(array->AddElement(-1), 1);
    EXPECT_EQ(Record(e)[51], 4);
    array->GetList()->SelectItem(array->GetList()->GetFirstItem(), false);
    EXPECT_FALSE(array->GetAddButton()->IsEnabled());
    EXPECT_FALSE(array->GetDuplicateButton()->IsEnabled());
    // With no free element left, AddElement refuses at once and returns -1.
    EXPECT_EQ(array->AddElement(0), -1);
}

TEST_F(StructEditorTest, ACountInUseFromTheFileNeverReachesPastTheArray) {
    AddWorld();
    std::vector<u8> data = GrammarWindRecord();
    // The count byte claims 200 elements while only four exist.
    data[51] = 200;  // effect_count beyond the four elements
    TagStructEdit* tag_editor = OpenWind(data);
    ASSERT_NE(tag_editor, nullptr);
    SubStructArrayEdit* array = nullptr;
    for (pirn::Window* w = tag_editor->GetStructEditor()->GetNestedForms()[0]->GetFirstChild(); w;
         w = w->GetNextSibling())
        if (auto* a = dynamic_cast<SubStructArrayEdit*>(w)) array = a;
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetList()->GetRowCount(), 4);
    // Rows stop at the four elements. An element naming no tag gets a placeholder with its 1-based
    // number.
    EXPECT_EQ(array->GetList()->ItemAtRow(3)->text, "<no tag> #4");
    EXPECT_FALSE(array->GetAddButton()->IsEnabled());
}

TEST_F(StructEditorTest, EveryElementInUseHasARowThatCanBeSelectedOpenedAndDeleted) {
    AddWorld();
    LoadDefinitionText(R"(<pirnxmlfile>
      <struct name="cue"><tag name="sound" group="soun"/><sequence_index name="frame"/></struct>
      <structedit struct="cue" layout="horizontal"><item target="sound"/></structedit>
      <struct name="show">
        <tag name="collection" group=".256"/>
        <byte name="tags_used"/><byte name="frames_used"/><byte name="plain_used"/>
        <substruct name="by_tag" struct="cue" count="3" runtime_count="tags_used"/>
        <substruct name="by_frame" struct="cue" count="3" runtime_count="frames_used"/>
        <substruct name="plain" struct="cue" count="3" runtime_count="plain_used"/>
      </struct>
      <structedit struct="show">
        <item target="by_tag" text_target="sound"/>
        <item target="by_frame" text_target="frame"/>
        <item target="plain"/>
      </structedit>
    </pirnxmlfile>)");
    // Sounds: Howl, one no Codex has, none; frames: Calm, one the collection lacks.
    Bytes record;
    // The layout is: collection f001, then the three counts (3 tags, 2 frames, 2 plain), then
    // three 6-byte cues per array, each a 4-byte tag and a 2-byte frame.
    record.Code("f001").U8(3).U8(2).U8(2);
    // zzzz names no tag, and the third cue's id is 0. Both rows show the no-tag placeholder.
    record.Code("f001").U16(0).Code("zzzz").U16(0).U32(0).U16(0);
    // Frame 1 is Calm in Dust's order. Frame 7 is past Dust's three sequences, so its row shows as
    // Sequence #2.
    record.U32(0).U16(1).U32(0).U16(7).U32(0).U16(0);
    for (int i = 0; i < 3; ++i) record.U32(0).U16(0);
    auto* editor = new StructEditor(*pirn::FindStructDefinition("show"), nullptr);
    std::FILE* in = editors_test::StreamOf(record.data);
    // ReadStruct returns the number of bytes it consumed, 7 + 3 * 18 = 61 here.
    ASSERT_EQ(pirn::ReadStruct(editor->GetData(), in), record.data.size());
    std::fclose(in);
    ASSERT_EQ(editor->BuildForm(), 1);
    std::vector<SubStructArrayEdit*> arrays(3, nullptr);
    const char* names[] = {"by_tag", "by_frame", "plain"};
    for (pirn::Window* w = editor->GetFirstChild(); w; w = w->GetNextSibling())
        if (auto* a = dynamic_cast<SubStructArrayEdit*>(w))
            for (size_t i = 0; i < 3; ++i)
                if (a->GetMember().name == names[i]) arrays[i] = a;
    ASSERT_TRUE(arrays[0] && arrays[1] && arrays[2]);
    auto rows = [](SubStructArrayEdit* array) {
        std::vector<std::string> out;
        for (pirn::ListItem* i = array->GetList()->GetFirstItem(); i; i = i->next) out.push_back(i->text);
        return out;
    };
    EXPECT_EQ(rows(arrays[0]), (std::vector<std::string>{"Howl", "<no tag> #2", "<no tag> #3"}));
    EXPECT_EQ(rows(arrays[1]), (std::vector<std::string>{"Calm", "Sequence #2"}));
    // Cues with no text target are named by their struct and their 1-based number.
    EXPECT_EQ(rows(arrays[2]), (std::vector<std::string>{"cue #1", "cue #2"}));

    // A placeholder row is selected and deleted like any other.
    SubStructArrayEdit* by_tag = arrays[0];
    by_tag->GetList()->SelectItem(by_tag->GetList()->ItemAtRow(2), false);
    EXPECT_TRUE(by_tag->GetDeleteButton()->IsEnabled());
    EXPECT_TRUE(by_tag->DeleteSelected());
    EXPECT_EQ(rows(by_tag), (std::vector<std::string>{"Howl", "<no tag> #2"}));
    // Byte 4 is tags_used, which dropped from 3 to 2.
    EXPECT_EQ(editor->GetData().data()[4], 2);

    // Added elements naming no tag show up at once; the array fills up.
    Then([&] { dynamic_cast<StructEditor*>(pirn::GetTopModalWindow())->GetOkButton()->SetState(1, false); });
    EXPECT_EQ(by_tag->AddElement(-1), 1);
    EXPECT_EQ(rows(by_tag), (std::vector<std::string>{"Howl", "<no tag> #2", "<no tag> #3"}));
    // Three of three elements are in use, so Add is disabled.
    EXPECT_FALSE(by_tag->GetAddButton()->IsEnabled());

    // Opened, given a sound and kept, a placeholder takes the sound's name.
    std::string title;
    Then([&] {
        auto* nested = dynamic_cast<StructEditor*>(pirn::GetTopModalWindow());
        ASSERT_NE(nested, nullptr);
        title = nested->GetTitle();
        Pick(Combo(nested, "sound"), "Breeze");
    });
    Then([&] { dynamic_cast<StructEditor*>(pirn::GetTopModalWindow())->GetOkButton()->SetState(1, false); });
    // OpenRow returns 1 when the nested editor closes with OK. The nested editor's title is the
    // row's placeholder text.
    EXPECT_EQ(by_tag->OpenRow(by_tag->GetList()->ItemAtRow(1)), 1);
    EXPECT_EQ(title, "<no tag> #2");
    EXPECT_EQ(rows(by_tag), (std::vector<std::string>{"Howl", "Breeze", "<no tag> #3"}));
    pirn::DestroyWindow(editor);
    StepFrame();
}

// ---- saving -------------------------------------------------------------------------

TEST_F(StructEditorTest, OkSavesAndClosesOnlyWhenTheSaveWorked) {
    AddWorld();
    TagStructEdit* tag_editor = OpenWind();
    ASSERT_NE(tag_editor, nullptr);
    TypeInto(Field(tag_editor->GetStructEditor(), "seed"), "5");

    // The local folder cannot take the file: the error is shown, the editor
    // stays. (Seen from the new folder, the tag's file is gone since it was
    // read: the editor asks before replacing, and the answer is yes.)
    const std::string local = pirn::GetLocalFolder();
    // The new local folder's path names an ordinary file, so the save cannot create the tag there.
    pirn::SetLocalFolder(dir_.path() + "/not a folder/");
    WriteAll(dir_.path() + "/not a folder", std::vector<u8>{1});
    // The two answers are used in order, first for the Changed on Disk question and then for the
    // error box.
    Answer(0);  // Replace
    Answer(0);  // OK
    tag_editor->GetStructEditor()->GetOkButton()->SetState(1, false);
    RunScript();
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[0].caption, "Changed on Disk");
    EXPECT_EQ(asked_[1].text, "The save operation could not be completed.");
    StepFrame();
    EXPECT_FALSE(tag_editor->IsDestroyed());
    // The failed save leaves the editor open and still modified, so the edit is not lost.
    EXPECT_TRUE(tag_editor->IsModified());

    pirn::SetLocalFolder(local);
    // With the folder restored, the same OK press saves and closes.
    tag_editor->GetStructEditor()->GetOkButton()->SetState(1, false);
    EXPECT_TRUE(tag_editor->IsDestroyed());
    std::vector<u8> expected = WithPaddingZeroed(GrammarWindRecord());
    // Seed is a big-endian long at bytes 8 to 11, and the typed 5 lands in the last byte.
    expected[8] = expected[9] = expected[10] = 0, expected[11] = 5;
    EXPECT_EQ(LocalData(kWind, "Gale"), expected);
}

TEST_F(StructEditorTest, AFailedWriteIsAFailedSave) {
    TagStructEdit* tag_editor = OpenWind();
    ASSERT_NE(tag_editor, nullptr);
    std::FILE* read_only = std::fopen(LocalFile(Label(kWind), "Gale").c_str(), "rb");
    ASSERT_NE(read_only, nullptr);
    pirn::TagHeader header = tag_editor->GetHeader();
    // WriteTag returns 0 when it is given a stream opened only for reading.
    EXPECT_EQ(tag_editor->WriteTag(read_only, &header), 0);
    std::fclose(read_only);
}

TEST_F(StructEditorTest, DataOfAnotherSizeOrAStructWithoutFormIsNotOpened) {
    // The wind record is 112 bytes, so sizes of 0, 111 and 113 are all refused as the wrong size.
    for (size_t size : {size_t{0}, size_t{111}, size_t{113}}) {
        SCOPED_TRACE(size);
        std::vector<u8> data = GrammarWindRecord();
        data.resize(size);
        Answer(0);
        EXPECT_EQ(OpenWind(data), nullptr);
        RunScript();
        ASSERT_FALSE(asked_.empty());
        EXPECT_EQ(asked_.back().text, "The tag could not be loaded.");
        StepFrame();
    }
}

// ---- collections ------------------------------------------------------------------

TEST_F(StructEditorTest, EditorsShowingOneCollectionShareItAndTheLastToCloseFreesIt) {
    AddWorld();
    TagEntry* dust = pirn::FindTag(kCollection, pirn::MakeFourCC("f001"));
    TagStructEdit* first = OpenWind();
    ASSERT_NE(first, nullptr);
    pirn::Collection* shared = pirn::FindSharedCollection(dust);
    ASSERT_NE(shared, nullptr);
    auto* second = new StructEditor(*pirn::FindStructDefinition("wind"), nullptr);
    std::FILE* in = editors_test::StreamOf(GrammarWindRecord());
    // The second editor reads the same record, so its collection member also names Dust.
    ASSERT_EQ(pirn::ReadStruct(second->GetData(), in), 112u);
    std::fclose(in);
    ASSERT_EQ(second->BuildForm(), 1);
    const auto& member = static_cast<const pirn::TagMember&>(*pirn::FindStructMember(second->GetDefinition(), "collection"));
    // The second editor is handed the instance the first opened rather than reading its own.
    EXPECT_EQ(second->GetMemberCollection(member, 0), shared);

    // One more element of the same member keeps the first one's collection.
    EXPECT_EQ(pirn::LookupCachedCollection(second, member, 1, pirn::MakeFourCC("f002")) != nullptr, true);
    EXPECT_EQ(second->GetMemberCollection(member, 0), shared);
    EXPECT_EQ(pirn::FindSharedCollection(dust), shared);

    first->Close(1);
    StepFrame();
    // The second editor still holds Dust, so closing the first does not free it.
    EXPECT_EQ(pirn::FindSharedCollection(dust), shared);
    pirn::DestroyWindow(second);
    StepFrame();
    EXPECT_EQ(pirn::FindSharedCollection(dust), nullptr);
    // Once no editor refers to any collection, the cache holds no entries.
    EXPECT_EQ(pirn::CachedCollectionEntryCount(), 0u);
}

TEST_F(StructEditorTest, ACollectionReferenceLeadsToItsCollection) {
    AddWorld();
    Bytes core;
    // The core tag starts with a collection id, here f002 (Snow), followed by 190 zero shorts.
    core.Code("f002");
    for (int i = 0; i < 190; ++i) core.U16(0);
    AddLocalTag(kCore, pirn::MakeFourCC("r001"), "Snow Reference", core.data);
    LoadDefinitionText(R"(<pirnxmlfile>
      <struct name="look"><tag name="via" group="core"/><sequence_index name="frame"/></struct>
      <structedit struct="look"><item target="via"/><item target="frame" tag="via"/></structedit>
    </pirnxmlfile>)");
    auto* editor = new StructEditor(*pirn::FindStructDefinition("look"), nullptr);
    Bytes record;
    record.Code("r001").U16(0);
    std::FILE* in = editors_test::StreamOf(record.data);
    ASSERT_EQ(pirn::ReadStruct(editor->GetData(), in), 6u);
    std::fclose(in);
    ASSERT_EQ(editor->BuildForm(), 1);
    EXPECT_EQ(Text(Combo(editor, "via")), "Snow Reference");
    // Index 0 in Snow is Flurry, reached through r001 and f002.
    EXPECT_EQ(Text(Combo(editor, "frame")), "Flurry");
    pirn::DestroyWindow(editor);
    StepFrame();
}

}  // namespace
}  // namespace pirn_test
