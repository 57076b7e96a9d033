// LightWave export: the bytes against the chunk tables, the names taken
// from tag data, the files written, and the object read back.

#include "models/lwo_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "models/lwo_reader.h"
#include "models/model_from_lwo.h"
#include "platform/file_system.h"
#include "platform/image_file.h"
#include "tests/collections/scripted_prompts.h"
#include "tests/models/lwo_fixture_bytes.h"
#include "tests/support/test_support.h"

using namespace pirn;

namespace {

// One textured triangle, one untextured; the first texture a 2 x 1 RGB
// picture whose file name comes from a tag ("../x"), the second without
// pixels.
std::unique_ptr<ModelObject> TwoTriangleModel() {
    auto model = std::make_unique<ModelObject>();
    // Four points, but only the second triangle uses the fourth; the export flips the sign of x,
    // so (1, 2, 3) is expected as (-1, 2, 3) in PNTS.
    const float points[4][3] = {{1, 2, 3}, {-4, 5, 6}, {7, -8, 9}, {0, 0, 1}};
    for (const auto& p : points) {
        ModelVertex v;
        v.x = p[0];
        v.y = p[1];
        v.z = p[2];
        model->vertices.push_back(v);
    }
    // The pivot is expected in LAYR with the same x sign flip: (-0.5, 1.5, -2.5).
    model->pivot[0] = 0.5f;
    model->pivot[1] = 1.5f;
    model->pivot[2] = -2.5f;
    const u32 corners[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (int t = 0; t < 2; ++t) {
        ModelTriangle triangle;
        // The untextured second triangle is tagged with the last surface name, "Default", which is
        // why PolygonTags pairs polygon 1 with surface 2.
        triangle.texture = t == 0 ? 0 : kNoModelTexture;
        for (int c = 0; c < 3; ++c) {
            triangle.corners[c].vertex = corners[t][c];
            // The corners get u = 0, 0.25, 0.5 and v = 0.125, 0.25, 0.375, so every UV written to
            // VMAD can be checked by hand.
            triangle.corners[c].u = 0.25f * c;
            triangle.corners[c].v = 0.125f * (c + 1);
        }
        model->triangles.push_back(triangle);
    }
    // Both textures are named "Bark", so the surface names must be told apart ("Bark", "Bark 2");
    // the second has no pixels and so gets no file.
    model->textures.resize(2);
    model->textures[0].name = "Bark";
    model->textures[0].file_name = "../x";
    const u8 rgb[] = {255, 0, 0, 0, 0, 255};
    // Six bytes make a 2 x 1 RGB picture: one red pixel, one blue.
    SetImagePixels(&model->textures[0].colour, 2, 1, kFormatRgb, rgb);
    model->textures[1].name = "Bark";  // the same name from another material
    SetModelTriangleOwners(model.get());
    return model;
}

TEST(LwoExport, BytesFollowTheChunkTables) {
    using namespace lwo_fixture;
    auto model = TwoTriangleModel();
    // The file names ExportLwoModel would choose: the pixel-less texture gets an empty name and
    // therefore no CLIP.
    const std::vector<std::string> files = {"x.png", ""};
    // One surface per texture, plus "Default" for the untextured triangle.
    const std::vector<std::string> surfaces = {"Bark", "Bark 2", "Default"};

    Bytes layer, vmad0, vmad1, clip, still, colour[3], sides;
    // LAYR holds layer number 0, flags 0, the pivot with x negated, and an empty name.
    layer.U2(0).U2(0).Vec(-0.5f, 1.5f, -2.5f).S0("");
    // Each texture gets a TXUV VMAD of dimension 2, named after its surface.
    vmad0.Id("TXUV").U2(2).S0("Bark");
    // Each entry holds the point index, polygon 0, u, and v flipped as 1 - v: corner 1 gives point
    // 1, 0.25, 0.75.
    for (int c = 0; c < 3; ++c) vmad0.VX(u32(c)).VX(0).F4(0.25f * c).F4(1.0f - 0.125f * (c + 1));
    // The second map keeps its header even with no entries, since no corner uses that texture.
    vmad1.Id("TXUV").U2(2).S0("Bark 2");
    still.S0("x.png");
    // There is only one clip, index 1, naming the picture through a STIL sub-chunk.
    clip.U4(1).Raw(SubChunk("STIL", still));
    // The generator's first nine values from seed 0 (state x 214013 +
    // 2531011, bits 16-30), worked out by hand.
    const u32 random[3][3] = {{38, 7719, 21238}, {2437, 8855, 11797}, {8365, 32285, 10450}};
    Bytes surf[3];
    // In LWO2, SIDE 3 makes every surface double-sided.
    sides.U2(3);
    for (int s = 0; s < 3; ++s) {
        // COLR is three floats in [0, 1), made from the generator values divided by 32768,
        // followed by envelope 0.
        colour[s].F4(random[s][0] / 32768.0f).F4(random[s][1] / 32768.0f).F4(random[s][2] / 32768.0f).U2(0);
        // Each surface holds its name, an empty source name, then COLR and SIDE.
        surf[s].S0(surfaces[size_t(s)]).S0("").Raw(SubChunk("COLR", colour[s])).Raw(SubChunk("SIDE", sides));
    }
    Bytes header, chan, enab, nega, proj, imag, vmap, blok;
    chan.Id("COLR");
    enab.U2(1);
    nega.U2(0);
    // The IMAP header is an empty ordinal, the COLR channel, enabled and not negated.
    header.S0("").Raw(SubChunk("CHAN", chan)).Raw(SubChunk("ENAB", enab)).Raw(SubChunk("NEGA", nega));
    // In LWO2, projection 5 means UV: the block takes its coordinates from a vertex map.
    proj.U2(5);
    // IMAG refers to clip 1 above; VMAP names the "Bark" VMAD.
    imag.VX(1);
    vmap.S0("Bark");
    blok.Raw(SubChunk("IMAP", header)).Raw(SubChunk("PROJ", proj)).Raw(SubChunk("IMAG", imag)).Raw(SubChunk("VMAP", vmap));
    // Only the first surface has an image block, since only its texture has a file.
    surf[0].Raw(SubChunk("BLOK", blok));
    // Since the whole byte vector is compared, chunk order counts: TAGS, LAYR, PNTS, POLS, PTAG,
    // the VMADs, CLIP, then the SURFs.
    const std::vector<u8> expected =
        Form("LWO2", {Tags(surfaces), Chunk("LAYR", layer),
                      Points({{-1, 2, 3}, {4, 5, 6}, {-7, -8, 9}, {0, 0, 1}}), Faces({{0, 1, 2}, {2, 1, 3}}),
                      PolygonTags("SURF", {{0, 0}, {1, 2}}), Chunk("VMAD", vmad0), Chunk("VMAD", vmad1),
                      Chunk("CLIP", clip), Chunk("SURF", surf[0]), Chunk("SURF", surf[1]), Chunk("SURF", surf[2])});
    const std::vector<u8> written = EncodeLwoModel(*model, files, surfaces);
    EXPECT_EQ(written, expected);
}

TEST(LwoExport, IndicesFromFF00OnAreWrittenAsFourByteVX) {
    using namespace lwo_fixture;
    ModelObject model;
    // With 0xFF05 vertices, index 0xFF04 is valid.
    model.vertices.resize(0xFF05);
    ModelTriangle triangle;
    triangle.corners[0].vertex = 0xFF04;
    triangle.corners[1].vertex = 0xFEFF;
    triangle.corners[2].vertex = 0xFF00;
    // With 0xFF02 triangles, the last polygon index, 0xFF01, also passes 0xFF00, so PTAG needs the
    // four-byte form too.
    model.triangles.assign(0xFF02, triangle);
    // No texture files are given, so there is only "Default".
    const std::vector<u8> bytes = EncodeLwoModel(model, {}, {"Default"});
    Bytes polygon;
    polygon.U2(3).VX(0xFF04).VX(0xFEFF).VX(0xFF00);
    // This checks the fixture's VX itself: 0xFEFF stays two bytes, while 0xFF04 becomes FF 00 FF
    // 04 and 0xFF00 becomes FF 00 FF 00.
    EXPECT_EQ(polygon.data, (std::vector<u8>{0, 3, 0xFF, 0, 0xFF, 0x04, 0xFE, 0xFF, 0xFF, 0, 0xFF, 0}));
    // All triangles are alike, so finding the polygon anywhere in POLS is enough.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), polygon.data.begin(), polygon.data.end()), bytes.end());
    // The last triangle's PTAG entry: polygon 0xFF01 as VX, surface 0.
    const std::vector<u8> last_tag = {0xFF, 0x00, 0xFF, 0x01, 0, 0};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), last_tag.begin(), last_tag.end()), bytes.end());
    // And our reader takes every index back.
    LwoReadFailure failure;
    auto object = LwoReadObjectBytes(bytes.data(), bytes.size(), &failure);
    ASSERT_NE(object, nullptr) << LwoFailureText(failure);
    // The reader must decode both widths to get all 0xFF02 polygons and the four-byte index back.
    ASSERT_EQ(object->layers[0].polygons.size(), 0xFF02u);
    EXPECT_EQ(object->layers[0].polygons.back().vertices[0].index, 0xFF04u);
}

TEST(LwoExport, TextureFileNamesAreSafeAndDistinct) {
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"../x", "x.png"},
        {"", "texture2.png"},
        {".png", "texture3.png"},
        {"..", "texture4.png"},
        {"C:\\maps\\wood.jpg", "wood.jpg.png"},
        {"Q:ASSIMP/models/earth.PNG", "earth.PNG"},
        {"x.png.bak", "x.png.bak.png"},
        {"wo*o|d?", "wo_o_d_.png"},
        {"X.png", "X (2).png"},
        {"x", "x (3).png"},
        {"../../etc/passwd", "passwd.png"},
        {"  .hidden ", "hidden.png"},
        {"aux.png", "_aux.png"},
        {"maps/Com1", "_Com1.png"},
        {"dots. .", "dots.png"},
    };
    // All cases share one set of taken names and a running number, so each case sees the names
    // taken before it: "X.png" becomes "X (2).png" because "x.png" is already taken, ignoring
    // case.
    FolderNames taken;
    // The object's own file name is taken first, so no texture can land on it.
    taken.Take("Model.lwo");
    size_t number = 1;
    // number starts at 1, so the empty name in the second case becomes "texture2.png".
    for (const auto& c : cases) EXPECT_EQ(LwoTextureFileName(c.from, number++, &taken), c.to) << c.from;
}

TEST(LwoExport, CanonicalFolder) {
    // Backslashes become slashes, '*' and '?' become underscores, and a trailing slash is added;
    // an empty folder becomes "./".
    EXPECT_EQ(CanonicalExportFolder("C:\\out\\a*b?"), "C:/out/a_b_/");
    EXPECT_EQ(CanonicalExportFolder("out/"), "out/");
    EXPECT_EQ(CanonicalExportFolder(""), "./");
}

TEST(LwoExport, FilesAreWrittenAndReadBackWithTheirSurfacesAndUvs) {
    pirn_test::TempDir dir;
    auto model = TwoTriangleModel();
    // The nested folder does not exist yet; the export must make it.
    const std::string folder = dir.file("out/deeper");
    // The name with and without ".lwo" gives the same path; the second run finds the first run's
    // file and reports no problem.
    for (const char* name : {"Tree", "Tree.lwo"}) {
        SCOPED_TRACE(name);
        const LwoExportResult result = ExportLwoModel(*model, folder, name);
        ASSERT_TRUE(result.written);
        EXPECT_TRUE(result.problems.empty());
        EXPECT_EQ(result.lwo_path, folder + "/Tree.lwo");
        // The pixel-less texture still has an entry, an empty one, so the list stays indexed like
        // the model's textures.
        EXPECT_EQ(result.texture_files, (std::vector<std::string>{"x.png", ""}));
    }
    ImageFile png;
    InitImageFile(&png, folder + "/x.png");
    ASSERT_TRUE(LoadImageFile(&png));
    // The PNG must hold exactly the model's pixels.
    EXPECT_EQ(png.image.pixels, model->textures[0].colour.pixels);

    LwoReadFailure failure;
    auto object = LwoReadObjectFile(folder + "/Tree.lwo", &failure);
    ASSERT_NE(object, nullptr) << LwoFailureText(failure);
    std::string message;
    auto back = LwoObjectToModel(*object, folder, &message);
    ASSERT_NE(back, nullptr) << message;
    ASSERT_EQ(back->vertices.size(), model->vertices.size());
    for (size_t i = 0; i < model->vertices.size(); ++i) {
        // Equal x values show that the reader undoes the export's sign flip.
        EXPECT_EQ(back->vertices[i].x, model->vertices[i].x);
        EXPECT_EQ(back->vertices[i].z, model->vertices[i].z);
    }
    ASSERT_EQ(back->textures.size(), 2u);
    EXPECT_EQ(back->textures[0].name, "Bark");
    EXPECT_EQ(back->textures[0].file_name, "x.png");
    EXPECT_TRUE(ModelTriangleIsTextured(*back, back->triangles[0]));
    // The untextured triangle comes back under a texture named after the "Default" surface.
    EXPECT_EQ(back->textures[1].name, "Default");
    for (int c = 0; c < 3; ++c) {
        // The 1 - v flip is undone on reading, so the UVs match within float tolerance.
        EXPECT_FLOAT_EQ(back->triangles[0].corners[c].u, model->triangles[0].corners[c].u);
        EXPECT_FLOAT_EQ(back->triangles[0].corners[c].v, model->triangles[0].corners[c].v);
    }
}

TEST(LwoExport, TexturesOfOnePictureShareItsFile) {
    pirn_test::TempDir dir;
    auto model = TwoTriangleModel();
    // Textures with the same picture share one file while keeping their own surfaces.
    model->textures[1] = model->textures[0];  // another surface, the same clip
    model->textures.push_back(model->textures[0]);
    // One changed byte makes a different picture under the same file name, so it needs "x
    // (2).png".
    model->textures[2].colour.pixels[0] = 7;  // the same name, another picture
    const LwoExportResult result = ExportLwoModel(*model, dir.path(), "Tree");
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.texture_files, (std::vector<std::string>{"x.png", "x.png", "x (2).png"}));
    // Three textures named "Bark" get numbered surface names; "Default" is still last, for the
    // untextured triangle.
    EXPECT_EQ(result.surface_names, (std::vector<std::string>{"Bark", "Bark 2", "Bark 3", "Default"}));
    EXPECT_TRUE(pirn_test::Exists(dir.file("x (2).png")));
}

TEST(LwoExport, FailuresAreReported) {
    pirn_test::TempDir dir;
    auto model = TwoTriangleModel();
    // A file where the folder should be.
    pirn_test::WriteAll(dir.file("plain"), "not a folder");
    LwoExportResult result = ExportLwoModel(*model, dir.file("plain"), "Tree");
    EXPECT_FALSE(result.written);
    ASSERT_FALSE(result.problems.empty());
    // The folder in the message carries the trailing slash added by canonicalising.
    EXPECT_EQ(result.problems[0], "The folder '" + dir.file("plain") + "/' could not be made.");

    // A name that only climbs a folder is refused before anything is written.
    result = ExportLwoModel(*model, dir.path(), "../");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.problems.at(0), "'../' cannot be used as a file name.");

    // An object that cannot be written (the user chose to replace a folder
    // of its name) leaves no texture behind.
    pirn_test::TempDir other;
    // A directory named Tree.lwo means the chosen replacement cannot be written.
    ASSERT_TRUE(MakeDirectory(other.file("Tree.lwo")));
    ScriptedPrompts replace;
    // Answer 1 is the "Replace" button, following the button order checked in the later test.
    replace.answers = {1};
    result = ExportLwoModel(*model, other.path(), "Tree", &replace);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.problems, (std::vector<std::string>{"'" + other.path() + "/Tree.lwo' could not be written."}));
    // The texture would have been x.png; its absence shows textures are written only once the
    // object succeeds.
    EXPECT_FALSE(pirn_test::Exists(other.file("x.png")));
}

// Pixels of a texture: one byte, so two models' pictures differ.
std::unique_ptr<ModelObject> ModelWithPixel(u8 red, const std::string& texture_file) {
    auto model = TwoTriangleModel();
    model->textures[0].file_name = texture_file;
    // Changing only the red byte of the first pixel is enough to make the pictures differ.
    model->textures[0].colour.pixels[0] = red;
    return model;
}

PixelImage LoadedPicture(const std::string& path) {
    ImageFile png;
    InitImageFile(&png, path);
    // The expectation is recorded, but the image is returned even on failure, so callers still
    // compare.
    EXPECT_TRUE(LoadImageFile(&png)) << path;
    return png.image;
}

// The clip file an exported object names for its first surface.
std::string ClipFileOf(const std::string& lwo_path) {
    LwoReadFailure failure;
    auto object = LwoReadObjectFile(lwo_path, &failure);
    EXPECT_NE(object, nullptr) << LwoFailureText(failure);
    // This returns empty if the read failed or the object has no clips.
    return object && !object->clips.empty() ? object->clips[0].file_name : std::string();
}

// Models converted one after another into one folder, each with its
// texture "Pixmap0" (as every 3DMF model's first is): none replaces
// another's picture, each object names its own, and exporting one again
// writes nothing new.
TEST(LwoExport, ModelsSharingAFolderKeepTheirOwnTextures) {
    pirn_test::TempDir dir;
    auto box = ModelWithPixel(10, "Pixmap0");
    auto cone = ModelWithPixel(20, "Pixmap0");
    auto cube = ModelWithPixel(30, "pixmap0");  // the same name in another case
    const struct {
        const ModelObject* model;
        const char* name;
        const char* texture;
    } exports[] = {{box.get(), "Box", "Pixmap0.png"}, {cone.get(), "Cone", "Pixmap0 (2).png"},
                   {cube.get(), "Cube", "pixmap0 (3).png"}, {box.get(), "Box", "Pixmap0.png"},
                   {cone.get(), "Cone", "Pixmap0 (2).png"}};
    // There are no scripted answers: any question would show up in questions.
    ScriptedPrompts prompts;
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        const LwoExportResult result = ExportLwoModel(*e.model, dir.path(), e.name, &prompts);
        ASSERT_TRUE(result.written);
        EXPECT_TRUE(result.problems.empty());
        EXPECT_EQ(result.lwo_path, dir.file(std::string(e.name) + ".lwo"));
        EXPECT_EQ(result.texture_files[0], e.texture);
        EXPECT_EQ(ClipFileOf(result.lwo_path), e.texture);
        EXPECT_EQ(LoadedPicture(dir.file(e.texture)).pixels, e.model->textures[0].colour.pixels);
    }
    EXPECT_TRUE(prompts.questions.empty()) << "no object was in another's way";
    std::vector<std::string> files;
    ListDirectoryFiles(dir.path(), files, false, false);
    // The listing is sorted so the comparison does not depend on directory order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Box.lwo", "Cone.lwo", "Cube.lwo", "Pixmap0 (2).png", "Pixmap0.png",
                                               "pixmap0 (3).png"}));

    // A texture touched up in a paint program is another picture now: a new
    // export leaves it and writes its own beside it.
    pirn_test::WriteAll(dir.file("Pixmap0.png"), std::string("touched up"));
    const LwoExportResult again = ExportLwoModel(*box, dir.path(), "Box", nullptr);
    ASSERT_TRUE(again.written);
    // "(2)" and "(3)" are taken, so the next free number is 4.
    EXPECT_EQ(again.texture_files[0], "Pixmap0 (4).png");
    const std::vector<u8> touched = pirn_test::ReadAll(dir.file("Pixmap0.png"));
    EXPECT_EQ(std::string(touched.begin(), touched.end()), "touched up");
}

// The object's own file: another object of its name (in any case) is
// replaced only when the user says so; else the export takes a free name
// or writes nothing.
TEST(LwoExport, AnotherObjectOfTheNameIsReplacedOnlyWhenTheUserAgrees) {
    pirn_test::TempDir dir;
    auto first = ModelWithPixel(10, "Pixmap0");
    auto second = ModelWithPixel(20, "Pixmap0");
    // This is lower case "model"; the later "Model" clashes with it regardless of case.
    ASSERT_TRUE(ExportLwoModel(*first, dir.path(), "model").written);
    const std::vector<u8> first_object = pirn_test::ReadAll(dir.file("model.lwo"));

    // The values follow the button order checked below: 0 Keep Both, 1 Replace, 2 Cancel.
    enum { kKeepBoth, kReplace, kCancel };
    ScriptedPrompts prompts;
    prompts.answers = {kCancel};
    LwoExportResult result = ExportLwoModel(*second, dir.path(), "Model", &prompts);
    EXPECT_FALSE(result.written);
    // Cancelling is not a problem: it is reported only through cancelled.
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"Replace File?|'model.lwo' is already in this folder.\n"
                                                          "Keep it and write this model as 'Model (2).lwo', "
                                                          "or replace it?"});
    EXPECT_EQ(prompts.asked_buttons, (std::vector<std::string>{"Keep Both", "Replace", "Cancel"}));
    // The second model's different pixel would have needed "Pixmap0 (2).png".
    EXPECT_FALSE(pirn_test::Exists(dir.file("Pixmap0 (2).png"))) << "nothing of a cancelled export is written";

    prompts.answers = {kKeepBoth};
    result = ExportLwoModel(*second, dir.path(), "Model", &prompts);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.lwo_path, dir.file("Model (2).lwo"));
    // Keeping both leaves the first object byte for byte as it was.
    EXPECT_EQ(pirn_test::ReadAll(dir.file("model.lwo")), first_object);
    EXPECT_EQ(ClipFileOf(dir.file("Model (2).lwo")), "Pixmap0 (2).png");

    // Without prompts the export never replaces: the free name again, and
    // since that holds this very object, nothing new.
    result = ExportLwoModel(*second, dir.path(), "Model");
    EXPECT_EQ(result.lwo_path, dir.file("Model (2).lwo"));

    // The questions are cleared so that the count below covers only this export.
    prompts.questions.clear();
    prompts.answers = {kReplace};
    result = ExportLwoModel(*second, dir.path(), "Model", &prompts);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(prompts.questions.size(), 1u);
    // The replaced file keeps its existing lower-case name, not the "Model" asked for.
    EXPECT_EQ(result.lwo_path, dir.file("model.lwo")) << "the file the user agreed to replace";
    EXPECT_EQ(ClipFileOf(dir.file("model.lwo")), "Pixmap0 (2).png");
    std::vector<std::string> files;
    ListDirectoryFiles(dir.path(), files, false, false);
    std::sort(files.begin(), files.end());
    // The old Pixmap0.png stays, and so does Model (2).lwo; in byte order, upper-case names sort
    // before "model.lwo".
    EXPECT_EQ(files, (std::vector<std::string>{"Model (2).lwo", "Pixmap0 (2).png", "Pixmap0.png", "model.lwo"}));
}

}  // namespace
