// The four tags of a model: their data, their writing through the Codex as
// one step (questions, replacing, rolling back), the two imports with their
// log lines, and the display model built back from the tags.

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "codex/codex.h"
#include "codex/four_char_code.h"
#include "collections/collection_tag.h"
#include "models/geom_textures.h"
#include "models/lwo_object.h"
#include "models/model_import.h"
#include "models/model_tag_builder.h"
#include "models/model_tag_set.h"
#include "platform/file_system.h"
#include "platform/image_file.h"
#include "platform/log_capture.h"
#include "tests/collections/scripted_prompts.h"
#include "tests/models/lwo_fixture_bytes.h"
#include "tests/models/models_fixture.h"

using namespace pirn;
using models_fixture::BigEndianBuffer;
using models_fixture::Code;
using pirn::fixture::ReadText;
using pirn::fixture::ReadU16;
using pirn::fixture::ReadU32;

namespace {

// Wraps SetImagePixels for RGB data; its success flag is ignored.
PixelImage RgbImage(u32 width, u32 height, const std::vector<u8>& rgb) {
    PixelImage image;
    SetImagePixels(&image, width, height, kFormatRgb, rgb.data());
    return image;
}

// Three vertices, two triangles; texture 0 a 4 x 2 picture of four
// colours, texture 1 named but without pixels (its file never loaded).
std::unique_ptr<ModelObject> SmallModel() {
    auto model = std::make_unique<ModelObject>();
    const float points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 1}};
    for (const auto& p : points) {
        ModelVertex v;
        v.x = p[0];
        v.y = p[1];
        v.z = p[2];
        model->vertices.push_back(v);
    }
    // Bounds come from the three vertices alone.
    ComputeModelBounds(model.get());
    for (u32 t = 0; t < 2; ++t) {
        ModelTriangle triangle;
        triangle.texture = t;
        for (u32 c = 0; c < 3; ++c) {
            // Triangle 0 uses vertices 0, 1, 2, and triangle 1 rotates them to 1, 2, 0. Corners
            // get u values of 0, 0.25 and 0.5, and v 0.5.
            triangle.corners[c].vertex = (c + t) % 3;
            triangle.corners[c].u = 0.25f * c;
            triangle.corners[c].v = 0.5f;
        }
        model->triangles.push_back(triangle);
    }
    model->textures.resize(2);
    model->textures[0].name = "Bark";
    model->textures[0].file_name = "bark.png";
    // Eight RGB pixels, 4 wide and 2 high.
    model->textures[0].colour = RgbImage(4, 2, {10, 20, 30, 200, 10, 10, 10, 200, 10, 10, 10, 200,
                                                10, 20, 30, 10, 20, 30, 90, 90, 90, 200, 10, 10});
    model->textures[1].name = "Leaf";
    model->textures[1].file_name = "leaf.png";
    // Set last, so every triangle points back at the finished model.
    SetModelTriangleOwners(model.get());
    return model;
}

// ---- The data of the four tags -------------------------------------------

TEST(ModelTagSet, ReferenceRecordBytes) {
    ModelTagSet set;
    set.reference = MakeModelCollectionReference(Code("mc01"));
    const std::vector<u8> data = models_fixture::WrittenData([&](std::FILE* f, TagHeader* header) {
        // The writer must also report version 1 in the header it fills.
        return WriteModelTagData(&set, kModelTagReference, f, header) && header->version == 1;
    });
    // The record is 384 bytes: the collection id, then 1 and 0 as 16-bit words, bytes 8 to 331 set
    // to 0xFF, and zeros up to byte 384.
    BigEndianBuffer expected;
    expected.PutU32(Code("mc01"));
    expected.PutU16(1);
    expected.PutU16(0);
    for (int i = 8; i < 332; ++i) expected.PutU8(0xFF);
    expected.PutZeros(384 - 332);
    EXPECT_EQ(data, expected.bytes());
}

TEST(ModelTagSet, CollectionHoldsOneBitmapAndOneSequencePerTexture) {
    auto model = SmallModel();
    // The second texture gets pixels with an alpha plane of its own.
    model->textures[1].colour = RgbImage(2, 1, {90, 90, 90, 10, 20, 30});
    // A 2 x 1 alpha plane: the first pixel is opaque and the second transparent.
    SetImagePixels(&model->textures[1].alpha, 2, 1, kFormatAlpha, std::vector<u8>{255, 0}.data());
    model->textures.emplace_back();  // a third without pixels
    model->textures[2].name = "Empty";
    Collection c;
    InitCollection(&c);
    std::string message;
    ASSERT_TRUE(BuildTextureCollection(*model, "Oak", &c, &message)) << message;
    EXPECT_STREQ(c.name, "Oak");
    const u8 reserved[6] = {0, 0, 255, 255, 0, 255};
    // The first two table entries (6 bytes) are fixed before any texture colour: (0, 0, 255) and
    // (255, 0, 255).
    EXPECT_EQ(std::vector<u8>(c.colors, c.colors + 6), std::vector<u8>(reserved, reserved + 6));

    // Only the two textures with pixels become bitmaps; the third gets a sequence but no bitmap.
    ASSERT_EQ(GetCollectionBitmapCount(c), 2u);
    const CollectionBitmap& bark = *GetCollectionBitmap(c, 0);
    EXPECT_STREQ(bark.name, "bark.png");
    EXPECT_EQ(bark.width, 4);
    EXPECT_EQ(bark.height, 2);
    // Four colours fit the table exactly: every pixel's entry is its colour.
    const PixelImage& source = model->textures[0].colour;
    for (u32 i = 0; i < 8; ++i) {
        // Each bitmap pixel takes two bytes: 255 for a pixel without alpha, then a colour-table
        // entry, which is never one of the two reserved entries.
        EXPECT_EQ(bark.pixels[2 * i], 255) << i;
        const u8 entry = bark.pixels[2 * i + 1];
        EXPECT_GE(entry, 2);
        // The entry's three table bytes must equal the source pixel's RGB.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(c.colors[3 * entry + k], source.pixels[3 * i + k]) << i;
    }
    const CollectionBitmap& leaf = *GetCollectionBitmap(c, 1);
    // The leaf's first pixel is opaque, 255 from its alpha plane.
    EXPECT_EQ(leaf.pixels[0], 255);
    EXPECT_EQ(leaf.pixels[2], 0);  // the alpha plane's transparent pixel

    ASSERT_EQ(GetCollectionSequenceCount(c), 3u);
    const char* names[3] = {"Bark", "Leaf", "Empty"};
    for (u32 s = 0; s < 3; ++s) {
        CollectionSequence* sequence = GetCollectionSequence(c, s);
        EXPECT_STREQ(sequence->name, names[s]);
        EXPECT_EQ(GetSequenceFrameCount(*sequence), 1u);
        EXPECT_EQ(GetSequenceViewCount(*sequence), 1u);
        // There is one sequence per texture, with one frame and one view each. Its instance points
        // at the bitmap of the same number, or is null for the texture without pixels.
        EXPECT_EQ(GetSequenceInstance(sequence, 0, 0)->standard.bitmap, s < 2 ? GetCollectionBitmap(c, s) : nullptr);
    }
    // Frees what BuildTextureCollection allocated.
    FreeCollection(&c);
}

TEST(ModelTagSet, ModelsTheTagsCannotHoldAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(ModelObject*);
        // Each case spoils the small model in one way and gives the text the refusal message must
        // begin with.
        const char* message_start;
    } cases[] = {
        {"a vertex beyond 64 units", [](ModelObject* m) { m->vertices[1].x = 64.5f; }, "Vertex 1 at"},
        {"65,536 vertices", [](ModelObject* m) { m->vertices.resize(65536); }, "The model has 65536 vertices"},
        {"a texture wider than a bitmap",
         [](ModelObject* m) { m->textures[0].colour = RgbImage(32768, 1, std::vector<u8>(3 * 32768, 7)); },
         "The textures do not fit a collection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = SmallModel();
        c.spoil(model.get());
        ModelTagSet set;
        std::string message;
        EXPECT_FALSE(BuildModelTagSet(*model, "Oak", ModelTagIds(), &set, &message));
        // rfind at position 0 checks that the message starts with the expected text.
        EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << message;
    }
}

// ---- Through the Codex ------------------------------------------------------

class ModelTagsCodexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unloads any catalogue left by an earlier test, points the local folder into this test's
        // scratch directory, and polls it so the catalogue lists what is there.
        UnloadCodex();
        SetLocalFolder(Local());
        PollLocalFolder(true);
    }
    // Expects the catalogue to unload cleanly after each test.
    void TearDown() override { EXPECT_EQ(UnloadCodex(), 1); }

    std::string Local() const { return dir.path() + "/local/"; }

    // The geometry data of a geom tag, as the game reads it.
    static bool ReadGeomTag(TagEntry* geom, GeomData* data) {
        // Opens the tag's stream, reads the geometry data, and closes the stream whether or not
        // the read worked; ReadGeomData returns 1 on success.
        TagHeader header{};
        std::FILE* stream = OpenTagForReading(geom, &header);
        if (!stream) return false;
        const int read = ReadGeomData(data, stream, header);
        CloseTagForReading(geom);
        return read == 1;
    }
    // Local tag files live at <local>/<group label>/<tag name>.
    std::string FileOf(const char* label, const std::string& name) const { return Local() + label + "/" + name; }

    // A local tag file written by hand: "old <group>" data of 16 bytes.
    std::vector<u8> PutOldTag(const char* label, u32 group, u32 id, const std::string& name) {
        // Version 7 and 16 bytes of 0x5A make the old tag recognisable after a failed or cancelled
        // build.
        pirn::fixture::TagHeaderFields header;
        header.name = name;
        header.group = group;
        header.id = id;
        header.version = 7;
        const std::vector<u8> bytes = pirn::fixture::TagFileBytes(header, std::vector<u8>(16, 0x5A));
        pirn_test::WriteAll(FileOf(label, name), bytes);
        // Polls at once so the catalogue knows the old tag before the build asks about it.
        PollLocalFolder(true);
        return bytes;
    }

    TagEntry* Build(const ModelObject& model, const std::string& name, ModelTagsOutcome* outcome,
                    std::string* message) {
        // Builds the four tags, with the scripted prompts answering any question.
        return BuildModelTags(model, name, prompts, outcome, message);
    }

    pirn_test::TempDir dir;
    ScopedLogCapture log;
    ScriptedPrompts prompts;
};

// Folder labels of the geometry, collection, collection reference and model tags, in the order the
// tests read them.
const char* const kLabels[4] = {"Geometries", "Collections", "Collection References", "Models"};

TEST_F(ModelTagsCodexTest, FourNewTagsPointAtEachOther) {
    auto model = SmallModel();
    ModelTagsOutcome outcome;
    std::string message;
    // The name, space included, is written as it stands into each header and file name.
    TagEntry* geom = Build(*model, "Oak Tree", &outcome, &message);
    ASSERT_NE(geom, nullptr) << message;
    EXPECT_EQ(outcome, ModelTagsOutcome::kBuilt);
    EXPECT_TRUE(prompts.questions.empty());

    std::vector<u8> files[4];
    // Groups and versions of the four tags, in kLabels order.
    const u32 groups[4] = {Code("geom"), Code(".256"), Code("core"), Code("mode")};
    const u16 versions[4] = {1, 4, 1, 4};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kLabels[k]);
        // Each file has a 64-byte header: the name from byte 4 (32 bytes), the group at 36, the id
        // at 40, the data length at 48 (file size minus 64), and the version at 56.
        files[k] = pirn_test::ReadAll(FileOf(kLabels[k], "Oak Tree"));
        ASSERT_GT(files[k].size(), 64u);
        EXPECT_EQ(ReadText(files[k], 4, 32), "Oak Tree");
        EXPECT_EQ(ReadU32(files[k], 36), groups[k]);
        EXPECT_EQ(ReadU32(files[k], 48), files[k].size() - 64);
        EXPECT_EQ(ReadU16(files[k], 56), versions[k]);
        EXPECT_NE(FindTag(groups[k], ReadU32(files[k], 40)), nullptr);
    }
    // Ids are read from the headers so that the cross-references inside the data can be checked.
    const u32 geom_id = ReadU32(files[0], 40), collection_id = ReadU32(files[1], 40), core_id = ReadU32(files[2], 40);
    EXPECT_EQ(geom->tag_id, geom_id);
    EXPECT_EQ(geom->group, Code("geom"));
    // geom -> core -> collection; mode -> geom.
    EXPECT_EQ(ReadU32(files[0], 64 + 4), core_id);
    EXPECT_EQ(ReadU16(files[0], 64 + 8), 2);   // materials
    EXPECT_EQ(ReadU16(files[0], 64 + 10), 3);  // vertices
    EXPECT_EQ(ReadU16(files[0], 64 + 12), 2);  // triangles
    EXPECT_EQ(ReadU32(files[2], 64), collection_id);
    // The reference data is a collection id followed by 1; its data is the 384-byte record checked
    // above.
    EXPECT_EQ(ReadU16(files[2], 64 + 4), 1);
    EXPECT_EQ(files[2].size(), 64u + 384u);
    // The model tag names the geometry by its id.
    EXPECT_EQ(ReadU32(files[3], 64 + 4), geom_id);
    EXPECT_EQ(ReadU16(files[3], 64 + 10), 3);  // one word per vertex
}

TEST_F(ModelTagsCodexTest, LocalTagsOfTheNameAreReplacedOnlyWhenTheUserAgrees) {
    const std::vector<u8> old_geom = PutOldTag("Geometries", Code("geom"), Code("og01"), "Oak");
    const std::vector<u8> old_model = PutOldTag("Models", Code("mode"), Code("om01"), "Oak");
    auto model = SmallModel();
    ModelTagsOutcome outcome;
    std::string message;

    prompts.answers = {1};  // Cancel
    // Cancelling returns null and asks one question naming both kinds of existing tag. It also
    // writes nothing: the old files keep their bytes and no collection file appears.
    EXPECT_EQ(Build(*model, "Oak", &outcome, &message), nullptr);
    EXPECT_EQ(outcome, ModelTagsOutcome::kCancelled);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0],
              "Replace?|Local tags named 'Oak' already exist (Geometry, Model). Replace them with the imported "
              "model?");
    EXPECT_EQ(prompts.asked_buttons, (std::vector<std::string>{"Replace", "Cancel"}));
    EXPECT_EQ(pirn_test::ReadAll(FileOf("Geometries", "Oak")), old_geom);
    EXPECT_EQ(pirn_test::ReadAll(FileOf("Models", "Oak")), old_model);
    EXPECT_FALSE(pirn_test::Exists(FileOf("Collections", "Oak")));

    prompts.answers = {0};  // Replace
    TagEntry* geom = Build(*model, "Oak", &outcome, &message);
    ASSERT_NE(geom, nullptr) << message;
    // The replaced tags keep their ids, so what pointed at them still does.
    EXPECT_EQ(geom->tag_id, Code("og01"));
    const std::vector<u8> mode = pirn_test::ReadAll(FileOf("Models", "Oak"));
    EXPECT_EQ(ReadU32(mode, 40), Code("om01"));
    EXPECT_EQ(ReadU32(mode, 64 + 4), Code("og01"));
    // The replaced geometry file now holds version 1 data rather than the old version 7.
    EXPECT_EQ(ReadU16(pirn_test::ReadAll(FileOf("Geometries", "Oak")), 56), 1);
}

// On the game's own systems "oak" and "Oak" are one file: importing "Oak"
// over local tags named "oak" asks as for the same name and replaces them
// in their files rather than writing a second set beside them.
TEST_F(ModelTagsCodexTest, LocalTagsOfTheNameInAnotherCaseAreTheOnesReplaced) {
    // The old tags are named in lower case and in upper case.
    PutOldTag("Geometries", Code("geom"), Code("og01"), "oak");
    PutOldTag("Models", Code("mode"), Code("om01"), "OAK");
    auto model = SmallModel();
    ModelTagsOutcome outcome;
    std::string message;
    prompts.answers = {0};  // Replace
    TagEntry* geom = Build(*model, "Oak", &outcome, &message);
    ASSERT_NE(geom, nullptr) << message;
    EXPECT_EQ(prompts.questions,
              std::vector<std::string>{"Replace?|Local tags named 'Oak' already exist (Geometry, Model). Replace them "
                                       "with the imported model?"});
    EXPECT_EQ(geom->tag_id, Code("og01"));
    // No file spelled 'Oak' appears beside them; the existing files are overwritten instead.
    EXPECT_FALSE(pirn_test::ExistsAsSpelled(FileOf("Geometries", "Oak")));
    EXPECT_FALSE(pirn_test::ExistsAsSpelled(FileOf("Models", "Oak")));
    const std::vector<u8> replaced = pirn_test::ReadAll(FileOf("Geometries", "oak"));
    // The tag name inside the file takes the imported spelling.
    EXPECT_EQ(ReadText(replaced, 4, 32), "Oak");
    EXPECT_EQ(ReadU16(replaced, 56), 1);
    // The model tag in the 'OAK' file points at the replaced geometry's id.
    EXPECT_EQ(ReadU32(pirn_test::ReadAll(FileOf("Models", "OAK")), 64 + 4), Code("og01"));
}

TEST_F(ModelTagsCodexTest, ATagInUseIsNeverReplaced) {
    const std::vector<u8> old_core = PutOldTag("Collection References", Code("core"), Code("oc01"), "Oak");
    TagEntry* core = FindTag(Code("core"), Code("oc01"));
    ASSERT_NE(core, nullptr);
    int editor = 0;
    // Attaching an editor marks the reference tag as in use.
    AttachToTag(core, kAttachEditor, &editor);
    auto model = SmallModel();
    ModelTagsOutcome outcome;
    std::string message;
    // The build fails without asking, naming the tag kind and the reason, and the file keeps its
    // old bytes.
    EXPECT_EQ(Build(*model, "Oak", &outcome, &message), nullptr);
    EXPECT_EQ(outcome, ModelTagsOutcome::kFailed);
    EXPECT_EQ(message, "The Collection Reference 'Oak' is in use (open in an editor); it was not replaced.");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(pirn_test::ReadAll(FileOf("Collection References", "Oak")), old_core);
    // Detached before TearDown unloads the catalogue.
    DetachFromTag(core, kAttachEditor, &editor);
}

// A failure at any step leaves the local folder and the catalogue as they
// were: the old tag whole, no new tag or file.
TEST_F(ModelTagsCodexTest, AFailureAtAnyStepLeavesEveryTagAsItWas) {
    struct Case {
        const char* what;
        // Spoils the model, or the local folder while the question is open.
        void (*spoil)(ModelObject*);
        // When set, the model tag's path is blocked by a folder made while the question is open.
        bool block_model_file;
        // The start of the expected failure message; the rename case pins only the opening quote.
        const char* message;
    } cases[] = {
        {"collection refused while the tags are built",
         [](ModelObject* m) { m->textures[0].colour = RgbImage(32768, 1, std::vector<u8>(3 * 32768, 7)); }, false,
         "The textures do not fit a collection: bitmap 0"},
        {"last tag not placed after three were committed", [](ModelObject*) {}, true, "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an old geometry tag named 'Oak' that the build would replace.
        const std::vector<u8> old_geom = PutOldTag("Geometries", Code("geom"), Code("og01"), "Oak");
        const std::string blocked = FileOf("Models", "Oak");
        if (c.block_model_file) {
            // Another program makes a folder where the model tag goes while
            // the user is asked: the rename into place fails at the end.
            prompts.on_ask = [blocked] { MakeDirectory(blocked); };
        }
        auto model = SmallModel();
        c.spoil(model.get());
        // The tag count before the build, to check that the failed build adds none.
        TagList before;
        ListAllTags(before);
        ModelTagsOutcome outcome;
        std::string message;
        prompts.answers = {0};
        EXPECT_EQ(Build(*model, "Oak", &outcome, &message), nullptr);
        EXPECT_EQ(outcome, ModelTagsOutcome::kFailed);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(pirn_test::ReadAll(FileOf("Geometries", "Oak")), old_geom);
        // The collection and collection reference files must not exist. The model path is skipped
        // because it may be the blocking folder.
        for (int k = 1; k < 3; ++k) EXPECT_FALSE(pirn_test::Exists(FileOf(kLabels[k], "Oak"))) << kLabels[k];
        TagList after;
        ListAllTags(after);
        EXPECT_EQ(after.size(), before.size());
        // The old geometry stays in the catalogue with its version 7 header and 16 data bytes.
        TagEntry* geom = FindTag(Code("geom"), Code("og01"));
        ASSERT_NE(geom, nullptr);
        TagHeader header{};
        GetTagHeader(geom, &header);
        EXPECT_EQ(header.version, 7);
        EXPECT_EQ(header.data_length, 16u);
        // Clears the hook and removes the blocking folder so the next case starts clean; when the
        // folder is not there, rmdir simply returns an error.
        prompts.on_ask = nullptr;
        ::rmdir(blocked.c_str());
    }
}

// ---- The imports ------------------------------------------------------------

std::string LwoSample(const std::string& path) { return pirn_test::SourceDir() + "/tests/data/lwo/" + path; }

TEST_F(ModelTagsCodexTest, LwoImportLogsItsStepsAndMakesTheTags) {
    const std::string folder = LwoSample("LWO2");
    // Imports boxuv.lwo under the name 'Box', with its own folder as the image folder.
    TagEntry* geom = ImportLwoModel(folder + "/boxuv.lwo", folder, "Box", prompts);
    ASSERT_NE(geom, nullptr) << log.TopicText("Model Import");
    // The log topic holds exactly the start line, one note for the six split polygons, and the
    // success line.
    EXPECT_EQ(log.TopicText("Model Import"),
              "Beginning import of 'Box' ...\n"
              "INFO: 6 polygon(s) of four or more corners were split into triangles.\n"
              "Import Successful.\n\n");
    GeomData data;
    ASSERT_TRUE(ReadGeomTag(geom, &data));
    // Six quads, each split in two, give 12 triangles.
    EXPECT_EQ(data.triangles.size(), 12u);
    EXPECT_EQ(data.vertices.size(), 24u);
    ASSERT_EQ(data.materials.size(), 1u);

    // Back for display: the texture comes from the collection.
    GeomDisplayProblems problems;
    // Rebuilding a display model from the geometry data reaches the texture through the collection
    // reference and the collection.
    auto shown = BuildGeomDisplayModel(data, &problems);
    ASSERT_EQ(shown->textures.size(), 1u);
    EXPECT_EQ(shown->textures[0].file_name, "boxuv.png");
    EXPECT_EQ(shown->textures[0].name, data.materials[0].name);
    ImageFile png;
    // The sample's PNG is loaded so its size can be compared with the texture read back.
    InitImageFile(&png, folder + "/boxuv.png");
    ASSERT_TRUE(LoadImageFile(&png));
    EXPECT_EQ(shown->textures[0].colour.width, png.image.width);
    EXPECT_EQ(shown->textures[0].colour.height, png.image.height);
    EXPECT_TRUE(ModelTriangleIsTextured(*shown, shown->triangles[0]));
}

// An image laid on by planar projection reaches the collection, and the log
// says that its corners have no texture coordinates.
TEST_F(ModelTagsCodexTest, PlanarMappedImageReachesTheCollection) {
    // A scratch folder holding a 4 x 2 grey PNG and fixture LWO bytes that place skin.png by
    // planar projection.
    pirn_test::TempDir files;
    PixelImage picture;
    std::vector<u8> rgb(3 * 4 * 2, 90), png;
    ASSERT_TRUE(SetImagePixels(&picture, 4, 2, kFormatRgb, rgb.data()));
    ASSERT_TRUE(EncodeImageBytes(kTypePng, picture, &png));
    pirn_test::WriteAll(files.file("skin.png"), png);
    pirn_test::WriteAll(files.file("flat.lwo"), lwo_fixture::TriangleWithImage(kLwoProjectionPlanar, "skin.png"));

    TagEntry* geom = ImportLwoModel(files.file("flat.lwo"), files.path(), "Flat", prompts);
    ASSERT_NE(geom, nullptr) << log.TopicText("Model Import");
    // A planar image gives a warning, not a failure: the import still succeeds.
    EXPECT_EQ(log.TopicText("Model Import"),
              "Beginning import of 'Flat' ...\n"
              "WARNING: surface 'Skin' places its image by planar projection, not by a UV map: the image is "
              "imported, but its texture coordinates are 0.\n"
              "Import Successful.\n\n");
    GeomData data;
    ASSERT_TRUE(ReadGeomTag(geom, &data));
    GeomDisplayProblems problems;
    auto shown = BuildGeomDisplayModel(data, &problems);
    ASSERT_EQ(shown->textures.size(), 1u);
    // The image still reaches the collection, at its own size.
    EXPECT_EQ(shown->textures[0].file_name, "skin.png");
    EXPECT_EQ(shown->textures[0].colour.width, 4u);
    EXPECT_EQ(shown->textures[0].colour.height, 2u);
}

TEST_F(ModelTagsCodexTest, ImportsReportWhatTheyCouldNotDo) {
    pirn_test::TempDir files;
    // A quad with a texture file that is not there, a line and a point.
    const std::string lwo_path = files.file("odd.lwo");
    {
        using pirn::fixture::FourCC;
        // Each LWO2 chunk is an ID, a 32-bit length and the data. The FORM length counts the body
        // plus the 4-byte 'LWO2' ID.
        BigEndianBuffer body;
        auto chunk = [&body](const char (&id)[5], const BigEndianBuffer& data) {
            body.PutFourCC(id);
            body.PutU32(u32(data.bytes().size()));
            body.PutBytes(data.bytes());
        };
        BigEndianBuffer tags, pnts, pols, clip, surf, blok, imap;
        // One surface name, 'S', zero-terminated.
        tags.PutBytes({'S', 0});
        // Four points of the unit square in the Z = 0 plane.
        for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f}) pnts.PutF32(v);
        pols.PutFourCC("FACE");
        for (u16 v : {4, 0, 1, 2, 3, 2, 0, 1, 1, 3}) pols.PutU16(v);
        // Clip 1, a still image named none.png padded to 10 bytes; no such file is ever written.
        clip.PutU32(1);
        clip.PutFourCC("STIL");
        clip.PutU16(10);
        clip.PutBytes({'n', 'o', 'n', 'e', '.', 'p', 'n', 'g', 0, 0});
        // The image map's header and its colour channel. The block also sets projection 5 and
        // image clip 1, and the expected log shows no projection warning for it.
        imap.PutBytes({0x80, 0});
        imap.PutFourCC("CHAN");
        imap.PutU16(4);
        imap.PutFourCC("COLR");
        blok.PutFourCC("IMAP");
        blok.PutU16(u16(imap.bytes().size()));
        blok.PutBytes(imap.bytes());
        blok.PutFourCC("PROJ");
        blok.PutU16(2);
        blok.PutU16(5);
        blok.PutFourCC("IMAG");
        blok.PutU16(2);
        blok.PutU16(1);
        // Surface 'S', padded to 4 bytes, with the block as its only subchunk.
        surf.PutBytes({'S', 0, 0, 0});
        surf.PutFourCC("BLOK");
        surf.PutU16(u16(blok.bytes().size()));
        surf.PutBytes(blok.bytes());
        chunk("TAGS", tags);
        chunk("PNTS", pnts);
        chunk("POLS", pols);
        chunk("CLIP", clip);
        chunk("SURF", surf);
        BigEndianBuffer file;
        file.PutFourCC("FORM");
        file.PutU32(u32(body.bytes().size() + 4));
        file.PutFourCC("LWO2");
        file.PutBytes(body.bytes());
        pirn_test::WriteAll(lwo_path, file.bytes());
    }
    // A 3DMF triangle mesh with a vertex at X = 99, beyond the 64 units a geometry holds.
    pirn_test::WriteAll(files.file("far.3dmf"),
                        "3DMetafile ( 1 6 Normal toc> )\nTriMesh ( 1 0 0 0 3 0\n0 1 2\n"
                        "0 0 0 1 0 0 99 0 0\n0 0 0 99 0 0 False )\n");
    // A 3DMF file whose mesh stops part way.
    pirn_test::WriteAll(files.file("bad.3dmf"), "3DMetafile\nTriMesh ( 1 0 0 0 3 0\n0 1 2\n0 0 )\n");
    struct Case {
        const char* what;
        // Runs one import. Lines are (log level, expected start of text) pairs, and built says
        // whether four tags should appear.
        std::function<TagEntry*()> run;
        std::vector<std::pair<int, std::string>> lines;  // level, text
        bool built;
    } cases[] = {
        {"missing texture, a line and a point",
         [&] { return ImportLwoModel(lwo_path, files.path(), "Odd", prompts); },
         {{0, "Beginning import of 'Odd' ...\n"},
          {1, "INFO: 1 polygon(s) of four or more corners were split into triangles.\n"},
          {1, "WARNING: 2 polygon(s) of fewer than three corners (points and lines) were skipped.\n"},
          {2, "Texture 'none.png' could not be loaded.\n"},
          {0, "Import Successful.\n\n"}},
         true},
        {"planar-mapped sample whose picture cannot be read",
         [&] {
             return ImportLwoModel(LwoSample("LWO2/MappingModes/earth_planar_x.lwo"), LwoSample("LWO2/MappingModes"),
                                   "Earth", prompts);
         },
         {{0, "Beginning import of 'Earth' ...\n"},
          {1, "INFO: 240 polygon(s) of four or more corners were split into triangles.\n"},
          {2, "Texture 'earthSpherical.jpg' could not be loaded.\n"},
          {0, "Import Successful.\n\n"}},
         true},
        {"not an LWO file",
         [&] { return ImportLwoModel(LwoSample("invalid/empty.lwo"), files.path(), "Empty", prompts); },
         {{0, "Beginning import of 'Empty' ...\n"},
          {0, "ERROR: '" + LwoSample("invalid/empty.lwo") + "' could not be read: chunk 'FORM' at byte 12: "},
          {0, "Import Failed.\n\n"}},
         false},
        {"3DMF beyond 64 units",
         [&] { return Import3dmfModel(files.file("far.3dmf"), "Far", prompts); },
         {{0, "Beginning import of 'Far' ...\n"},
          {0, "ERROR: Vertex 2 at (99, 0, 0) lies beyond the -64..64 units a geometry can hold.\n"},
          {2, "3DMF -> Model conversion failed. If the target model is already open in Pirn or another app, please "
              "close it first.\n"},
          {0, "Import Failed.\n\n"}},
         false},
        {"3DMF cut short",
         [&] { return Import3dmfModel(files.file("bad.3dmf"), "Bad", prompts); },
         {{0, "Beginning import of 'Bad' ...\n"},
          {0, "ERROR: '" + files.file("bad.3dmf") + "' could not be read.\n"},
          {0, "3dmf parsing failed: "},
          {0, "Import Failed.\n\n"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log means each case sees only its own lines.
        log.Clear();
        TagList before;
        ListAllTags(before);
        TagEntry* geom = c.run();
        EXPECT_EQ(geom != nullptr, c.built);
        const std::vector<LoggedMessage>& logged = log.messages();
        // Every line must be under the import topic, at the expected level, and start with the
        // expected text.
        ASSERT_EQ(logged.size(), c.lines.size()) << log.TopicText("Model Import");
        for (size_t i = 0; i < logged.size(); ++i) {
            EXPECT_EQ(logged[i].topic, "Model Import");
            EXPECT_EQ(logged[i].level, c.lines[i].first) << i;
            EXPECT_EQ(logged[i].text.rfind(c.lines[i].second, 0), 0u) << logged[i].text;
        }
        TagList after;
        ListAllTags(after);
        // A successful import adds exactly four tags; a failed one adds none.
        EXPECT_EQ(after.size(), before.size() + (c.built ? 4 : 0));
    }
}

// A geometry whose indices lead nowhere still shows, untextured where a
// texture cannot be found.
TEST_F(ModelTagsCodexTest, DisplayTexturesFollowOnlyIndicesThatLeadSomewhere) {
    auto model = SmallModel();
    ModelTagsOutcome outcome;
    std::string message;
    TagEntry* entry = Build(*model, "Oak", &outcome, &message);
    ASSERT_NE(entry, nullptr) << message;
    GeomData geom;
    TagHeader header{};
    std::FILE* stream = OpenTagForReading(entry, &header);
    // Reads back the geometry data of a freshly built model as the base for every case.
    ASSERT_EQ(ReadGeomData(&geom, stream, header), 1);
    CloseTagForReading(entry);

    struct Case {
        const char* what;
        void (*spoil)(GeomData*);
        // Whether each of the two triangles is expected to show textured. A bad sequence index on
        // material 0 untextures triangle 0, while triangle 1 never had pixels.
        bool textured[2];
    } cases[] = {
        {"as built (the second texture never had pixels)", [](GeomData*) {}, {true, false}},
        {"sequence index past the collection", [](GeomData* g) { g->materials[0].sequence_index = 7; },
         {false, false}},
        {"material index past the materials", [](GeomData* g) { g->triangles[0].material = 9; }, {false, false}},
        {"no collection reference", [](GeomData* g) { g->header.core_tag_id = Code("none"); }, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils its own copy of the data.
        GeomData spoiled = geom;
        c.spoil(&spoiled);
        // No problem list is passed, and the display model still keeps both triangles.
        auto shown = BuildGeomDisplayModel(spoiled, nullptr);
        ASSERT_EQ(shown->triangles.size(), 2u);
        for (int t = 0; t < 2; ++t) EXPECT_EQ(ModelTriangleIsTextured(*shown, shown->triangles[t]), c.textured[t]) << t;
    }
}

}  // namespace
