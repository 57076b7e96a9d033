/*
 * Exercises the conversion of an in-memory LWO object into a ModelObject. Fixtures build LwoObject
 * values by hand (one layer of points, polygons, vertex maps, surfaces and clips) or read them
 * from fixture bytes, and LwoObjectToModel is checked for X mirroring, texture order and naming,
 * UV lookup, fan triangulation and the notes it fills. A fixture class writes a real PNG into a
 * scratch folder so that image loading, refused image kinds and projection notes can be checked,
 * and one test carries the model on into BuildGeomData. LwoClipFileName is checked on its own for
 * how a clip path is cut down to a file name.
 */
#include "models/model_from_lwo.h"

#include <gtest/gtest.h>

#include <array>

#include "models/geom_from_model.h"
#include "models/lwo_reader.h"
#include "platform/image_file.h"
#include "tests/models/lwo_fixture_bytes.h"
#include "tests/support/test_support.h"

using namespace pirn;

namespace {

// Builds an image-map block on the colour channel whose image is placed by UV projection, taken
// from the given clip index through the named UV map; a surface holding such a block is what the
// tests expect to become a textured entry.
LwoTextureBlock UvImageBlock(u32 clip, const std::string& uv_map) {
    LwoTextureBlock block;
    block.type = LwoId("IMAP");
    block.channel = LwoId("COLR");
    block.image.projection = kLwoProjectionUv;
    block.image.clip = clip;
    block.image.uv_map = uv_map;
    return block;
}

// Builds a two-dimensional TXUV map. Values hold one (u, v) pair per entry of points. When
// per_polygon is set, polygons runs alongside points, so each value applies only to that point
// within that polygon.
LwoVertexMap UvMap(const std::string& name, bool per_polygon, std::vector<u32> points, std::vector<u32> polygons,
                   std::vector<float> values) {
    LwoVertexMap map;
    map.type = LwoId("TXUV");
    map.dimension = 2;
    map.name = name;
    map.per_polygon = per_polygon;
    map.points = std::move(points);
    map.polygons = std::move(polygons);
    map.values = std::move(values);
    return map;
}

// Two triangles over four points; surface "Tex" maps clip 3 by the UV map
// "uv" (a per-polygon value overrides point 2 in polygon 1); surface "Flat"
// has no image.
LwoObject TwoSurfaceObject() {
    LwoObject object;
    object.layers.emplace_back();
    LwoLayer& layer = object.layers[0];
    layer.pivot[0] = 1;
    layer.pivot[1] = 2;
    layer.pivot[2] = 3;
    const float bounds[6] = {-1, -2, -3, 4, 5, 6};
    std::copy(bounds, bounds + 6, layer.bounds);
    // Point 1 at x = 2 and point 3 at z = 6 are what the mirroring test reads back.
    const float points[4][3] = {{1, 0, 0}, {2, 1, 0}, {3, 0, 1}, {-4, 5, 6}};
    layer.points.resize(4);
    for (int i = 0; i < 4; ++i) std::copy(points[i], points[i] + 3, layer.points[i].position);
    // Polygons 0 and 1 use surface 0 ("Tex") and polygon 2 uses surface 1 ("Flat"). Every polygon
    // normal is (0.6, 0.8, 0) and every corner normal is (1, 0, 0), so the tests can see which
    // components the conversion negates.
    const u32 corners[3][3] = {{0, 1, 2}, {2, 1, 3}, {0, 2, 3}};
    const u32 surfaces[3] = {0, 0, 1};
    for (int p = 0; p < 3; ++p) {
        LwoPolygon polygon;
        polygon.surface = surfaces[p];
        polygon.normal[0] = 0.6f;
        polygon.normal[1] = 0.8f;
        for (u32 c : corners[p]) {
            LwoPolygonVertex vertex;
            vertex.index = c;
            vertex.normal[0] = 1;
            polygon.vertices.push_back(vertex);
        }
        layer.polygons.push_back(polygon);
    }
    // Map 0 gives points 0, 1 and 2 the pairs (0.1, 0.2), (0.3, 0.4) and (0.5, 0.6). Map 2 is
    // per-polygon and gives point 2 within polygon 1 the pair (0.7, 0.75).
    layer.vertex_maps.push_back(UvMap("uv", false, {0, 1, 2}, {}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    layer.vertex_maps.push_back(UvMap("other", false, {0}, {}, {0.9f, 0.9f}));
    layer.vertex_maps.push_back(UvMap("uv", true, {2}, {1}, {0.7f, 0.75f}));
    // Point 0 has "other" before "uv"; points 1 and 2 only "uv".
    layer.point_vmaps = {{1, 0}, {0, 0}, {0, 1}, {0, 2}};
    // Each vmaps is a start and a count into point_vmaps, whose pairs are a map index and an entry
    // within that map. Point 0 takes entries 0..1, which are {other, 0} and {uv, 0}; point 1 takes
    // entry 2 and point 2 takes entry 3.
    layer.points[0].vmaps = {0, 2};
    layer.points[1].vmaps = {2, 1};
    layer.points[2].vmaps = {3, 1};
    // corner_vmads works the same way for per-polygon values: the first corner of polygon 1 (point
    // 2) takes one pair, map 2 entry 0.
    layer.corner_vmads = {{2, 0}};
    layer.polygons[1].vertices[0].vmads = {0, 1};

    object.surfaces.resize(2);
    object.surfaces[0].name = "Tex";
    object.surfaces[0].channels[kLwoChannelColour].push_back(UvImageBlock(3, "uv"));
    object.surfaces[1].name = "Flat";
    LwoClip clip;
    clip.index = 3;
    clip.type = kLwoClipStill;
    // The clip path carries a volume prefix and folders; only wood.png, the part after the last
    // colon and the last separator, is expected as the texture's file name.
    clip.file_name = "Q:ASSIMP/some/where/wood.png";
    object.clips.push_back(clip);
    return object;
}

TEST(LwoObjectToModel, MirrorsXAndKeepsBoundsInOrder) {
    std::string message;
    // A folder that does not exist leaves every texture without pixels but must not stop the
    // conversion.
    auto model = LwoObjectToModel(TwoSurfaceObject(), "/nonexistent", &message);
    ASSERT_NE(model, nullptr) << message;
    ASSERT_EQ(model->vertices.size(), 4u);
    // Point 1 (2, 1, 0) comes out with x negated and y unchanged.
    EXPECT_EQ(model->vertices[1].x, -2.0f);
    EXPECT_EQ(model->vertices[1].y, 1.0f);
    EXPECT_EQ(model->vertices[3].z, 6.0f);
    // Mirroring X both negates and swaps the X bounds: min -1 and max 4 become min -4 and max 1,
    // while Y and Z keep their order. The pivot's X of 1 likewise becomes -1.
    const float bounds[6] = {-4, -2, -3, 1, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(model->bounds[i], bounds[i]) << i;
    EXPECT_EQ(model->pivot[0], -1.0f);
    EXPECT_EQ(model->pivot[2], 3.0f);
}

TEST(LwoObjectToModel, SurfacesBecomeTexturesInOrderOfFirstUse) {
    std::string message;
    auto model = LwoObjectToModel(TwoSurfaceObject(), "/nonexistent", &message);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->textures.size(), 2u);
    EXPECT_EQ(model->textures[0].name, "Tex");
    // Only the file name of the clip path is kept, even though the image itself is not found.
    EXPECT_EQ(model->textures[0].file_name, "wood.png");
    EXPECT_EQ(model->textures[0].colour.width, 0u);  // no such file
    EXPECT_EQ(model->textures[1].name, "Flat");
    EXPECT_EQ(model->textures[1].file_name, "");
    ASSERT_EQ(model->triangles.size(), 3u);
    // Textures follow surfaces in the order in which polygons first use them: polygons 0 and 1 use
    // "Tex" and polygon 2 uses "Flat".
    EXPECT_EQ(model->triangles[0].texture, 0u);
    EXPECT_EQ(model->triangles[2].texture, 1u);
    for (const ModelTriangle& t : model->triangles) {
        // Every triangle points back at its model and has an all-ones colour. The X component of
        // both the polygon normal and each corner normal is negated.
        EXPECT_EQ(t.owner, model.get());
        EXPECT_EQ(t.colour, 0xFFFFFFFFu);
        EXPECT_EQ(t.normal[0], -0.6f);
        EXPECT_EQ(t.normal[1], 0.8f);
        EXPECT_EQ(t.corners[0].normal[0], -1.0f);
    }
}

TEST(LwoObjectToModel, CornersTakePerPolygonValuesBeforePointValues) {
    std::string message;
    // An empty folder name is enough here, since only texture coordinates are checked.
    auto model = LwoObjectToModel(TwoSurfaceObject(), "", &message);
    ASSERT_NE(model, nullptr);
    const ModelTriangle& first = model->triangles[0];
    // Point 0 carries an "other" map first; the "uv" one is taken.
    EXPECT_FLOAT_EQ(first.corners[0].u, 0.1f);
    // V is flipped. Point 0's stored (0.1, 0.2) becomes u 0.1 and v 1 - 0.2 = 0.8, and point 2's
    // (0.5, 0.6) becomes (0.5, 0.4).
    EXPECT_FLOAT_EQ(first.corners[0].v, 0.8f);
    EXPECT_FLOAT_EQ(first.corners[2].u, 0.5f);
    EXPECT_FLOAT_EQ(first.corners[2].v, 0.4f);
    const ModelTriangle& second = model->triangles[1];
    // Point 2 within polygon 1 takes the per-polygon pair (0.7, 0.75) rather than its point pair,
    // giving v 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(second.corners[0].u, 0.7f);
    EXPECT_FLOAT_EQ(second.corners[0].v, 0.25f);
    // Point 3 has no value: 0, 0.
    EXPECT_EQ(second.corners[2].u, 0.0f);
    EXPECT_EQ(second.corners[2].v, 0.0f);
    // Untextured surfaces take no coordinates at all.
    EXPECT_EQ(model->triangles[2].corners[0].u, 0.0f);
}

// One layer of the given points and one polygon per corner list, all of
// surface 0 (untextured).
LwoObject PolygonObject(const std::vector<std::array<float, 3>>& points,
                        const std::vector<std::pair<u32, std::vector<u32>>>& polygons) {
    // Positions only: corners carry no normals or vertex maps, and the single surface has no name
    // or image.
    LwoObject object;
    object.layers.emplace_back();
    LwoLayer& layer = object.layers[0];
    for (const auto& p : points) {
        layer.points.emplace_back();
        std::copy(p.begin(), p.end(), layer.points.back().position);
    }
    for (const auto& [type, corners] : polygons) {
        LwoPolygon polygon;
        // The polygon type decides whether the polygon is triangulated or skipped.
        polygon.type = type;
        polygon.surface = 0;
        for (u32 c : corners) {
            LwoPolygonVertex vertex;
            vertex.index = c;
            polygon.vertices.push_back(vertex);
        }
        layer.polygons.push_back(polygon);
    }
    object.surfaces.resize(1);
    return object;
}

TEST(LwoObjectToModel, PolygonsBecomeFansAndPointsAndLinesAreLeftOut) {
    // Points 0..3 are a unit square. Points 4..7 are (0,0), (2,1), (1,0) and (2,-1), whose third
    // corner (1,0) lies inside the hull of the other three.
    const u32 face = LwoId("FACE");
    // A unit square and a concave "arrow head" (its corner 2 points inward).
    const std::vector<std::array<float, 3>> points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                                      {0, 0, 0}, {2, 1, 0}, {1, 0, 0}, {2, -1, 0}};
    // Each case lists its polygons, the triangles expected as point indices, and the four note
    // counts compared below.
    struct Case {
        const char* what;
        std::vector<std::pair<u32, std::vector<u32>>> polygons;
        std::vector<std::array<u32, 3>> triangles;
        LwoConversionNotes notes;
    } cases[] = {
        {"triangle", {{face, {0, 1, 2}}}, {{0, 1, 2}}, {}},
        {"quad", {{face, {0, 1, 2, 3}}}, {{0, 1, 2}, {0, 2, 3}}, {1, 0, 0, 0, {}, {}}},
        {"pentagon-like fan", {{face, {3, 0, 1, 2, 3}}}, {{3, 0, 1}, {3, 1, 2}, {3, 2, 3}}, {1, 0, 0, 0, {}, {}}},
        {"concave quad", {{face, {4, 5, 6, 7}}}, {{4, 5, 6}, {4, 6, 7}}, {1, 1, 0, 0, {}, {}}},
        {"subdivision patch", {{LwoId("PTCH"), {0, 1, 2, 3}}}, {{0, 1, 2}, {0, 2, 3}}, {1, 0, 0, 0, {}, {}}},
        {"point, line and empty polygon", {{face, {0}}, {face, {0, 1}}, {face, {}}, {face, {0, 1, 2}}},
         {{0, 1, 2}}, {0, 0, 3, 0, {}, {}}},
        {"curve, bone and metaball",
         {{LwoId("CURV"), {0, 1, 2, 3}}, {LwoId("BONE"), {0, 1}}, {LwoId("MBAL"), {2}}}, {}, {0, 0, 0, 3, {}, {}}},
    };
    // A polygon of n corners gives n - 2 fan triangles (0, k, k+1) from its first corner. The
    // five-corner {3, 0, 1, 2, 3} gives (3, 0, 1), (3, 1, 2) and the degenerate (3, 2, 3), which
    // is kept. Points, lines and the empty polygon count together as skipped points and lines.
    // CURV, BONE and MBAL count as other kinds and yield nothing, while a PTCH patch is split like
    // a face.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        LwoConversionNotes notes;
        // Notes are passed so the counts can be read; the other tests pass none.
        auto model = LwoObjectToModel(PolygonObject(points, c.polygons), "", &message, &notes);
        ASSERT_NE(model, nullptr) << message;
        ASSERT_EQ(model->triangles.size(), c.triangles.size());
        for (size_t t = 0; t < c.triangles.size(); ++t) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(model->triangles[t].corners[k].vertex, c.triangles[t][k]) << t;
            // Every triangle uses texture 0, the single unnamed surface.
            EXPECT_EQ(model->triangles[t].texture, 0u);
            EXPECT_EQ(model->triangles[t].owner, model.get());
        }
        EXPECT_EQ(notes.split_polygons, c.notes.split_polygons);
        EXPECT_EQ(notes.not_convex, c.notes.not_convex);
        EXPECT_EQ(notes.skipped_points_lines, c.notes.skipped_points_lines);
        EXPECT_EQ(notes.skipped_other_kinds, c.notes.skipped_other_kinds);
    }
}

TEST(LwoObjectToModel, FanTrianglesKeepTheirCornersUvAndThePolygonNormal) {
    LwoObject object = TwoSurfaceObject();
    // Polygon 0 (surface "Tex") becomes a quad through point 3, which has no
    // UV: its second triangle is (0, 2, 3).
    LwoPolygonVertex extra;
    // Point 3 has no UV value. Only its corner normal's Y is set, and Y is not mirrored.
    extra.index = 3;
    extra.normal[1] = 1;
    object.layers[0].polygons[0].vertices.push_back(extra);
    std::string message;
    auto model = LwoObjectToModel(object, "", &message);
    ASSERT_NE(model, nullptr) << message;
    // Polygon 0 now gives two triangles, and polygons 1 and 2 give one each.
    ASSERT_EQ(model->triangles.size(), 4u);
    const ModelTriangle& second = model->triangles[1];
    EXPECT_EQ(second.corners[0].vertex, 0u);
    EXPECT_EQ(second.corners[1].vertex, 2u);
    EXPECT_EQ(second.corners[2].vertex, 3u);
    // Point 2's UV reaches the second fan triangle just as it did the first: (0.5, 0.4).
    EXPECT_FLOAT_EQ(second.corners[1].u, 0.5f);
    EXPECT_FLOAT_EQ(second.corners[1].v, 0.4f);
    EXPECT_EQ(second.corners[2].normal[1], 1.0f);
    // Each fan triangle takes the polygon's normal, mirrored, rather than one of its own.
    EXPECT_EQ(second.normal[0], -0.6f);
    EXPECT_EQ(model->triangles[2].corners[0].vertex, 2u);  // polygon 1 follows
}

TEST(LwoObjectToModel, AnObjectWithoutLayersIsRefused) {
    std::string message;
    // A default object has no layers, so the conversion returns null and fills the message.
    EXPECT_EQ(LwoObjectToModel(LwoObject(), "", &message), nullptr);
    EXPECT_EQ(message, "The object has no layer.");
}

TEST(LwoObjectToModel, TextureNamesAreDistinctWithinThirtyOneCharacters) {
    LwoObject object = TwoSurfaceObject();
    // Both names share their first 40 characters, so cutting them to 31 makes them equal and the
    // second needs a suffix.
    const std::string long_name(40, 's');
    object.surfaces[0].name = long_name + "A";
    object.surfaces[1].name = long_name + "B";
    object.surfaces.emplace_back();  // a third surface with no name
    // The two copies of polygon 0 add first uses of surface 2 and of no surface (kLwoNone), after
    // "Tex" and "Flat".
    object.layers[0].polygons.push_back(object.layers[0].polygons[0]);
    object.layers[0].polygons.back().surface = 2;
    object.layers[0].polygons.push_back(object.layers[0].polygons[0]);
    object.layers[0].polygons.back().surface = kLwoNone;
    std::string message;
    auto model = LwoObjectToModel(object, "", &message);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->textures.size(), 4u);
    // The first name is cut to 31 characters. The clashing second one is cut to 29 and given " 2",
    // keeping it within 31. The unnamed surface and the polygon without a surface both fall back
    // to "Texture", so the later of the two becomes "Texture 2".
    EXPECT_EQ(model->textures[0].name, std::string(31, 's'));
    EXPECT_EQ(model->textures[1].name, std::string(29, 's') + " 2");
    EXPECT_EQ(model->textures[2].name, "Texture");
    EXPECT_EQ(model->textures[3].name, "Texture 2");
}

TEST(LwoClipFileName, CutsAtTheLastColonThenTheLastSeparator) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"wood.png", "wood.png"},
                 {"Q:ASSIMP/models/earth.jpg", "earth.jpg"},
                 {"C:\\Users\\maps\\IMAGE2.jpg", "IMAGE2.jpg"},
                 {"images/", ""},
                 {"a:b:c", "c"},
                 {"../../etc/passwd", "passwd"}};
    // The path is cut after its last colon, then after its last slash or backslash. So "a:b:c"
    // gives "c", a trailing slash gives an empty name, and ".." parts are dropped along with the
    // folders.
    for (const auto& c : cases) EXPECT_EQ(LwoClipFileName(c.path), c.name) << c.path;
}

// A 2 x 2 picture at maps/skin.png in a scratch folder.
class LwoImageFolder : public ::testing::Test {
protected:
    // Before each test, encodes the 2 x 2 RGB pixels as a PNG and writes them under maps/ in the
    // scratch folder.
    void SetUp() override {
        ASSERT_TRUE(SetImagePixels(&image_, 2, 2, kFormatRgb, kPixels));
        std::vector<u8> png;
        ASSERT_TRUE(EncodeImageBytes(kTypePng, image_, &png));
        pirn_test::WriteAll(dir_.file("maps/skin.png"), png);
    }
    // Reads fixture LWO bytes whose clip names the image by a path in another volume, then
    // converts them with maps/ as the image folder, so the image can be found only by its file
    // name. If either step fails, an expectation fails and null is returned.
    std::unique_ptr<ModelObject> Convert(u16 projection, LwoConversionNotes* notes = nullptr) {
        const std::vector<u8> bytes = lwo_fixture::TriangleWithImage(projection, "X:/far/away/skin.png");
        LwoReadFailure failure;
        auto object = LwoReadObjectBytes(bytes.data(), bytes.size(), &failure);
        EXPECT_NE(object, nullptr) << LwoFailureText(failure);
        if (!object) return nullptr;
        std::string message;
        auto model = LwoObjectToModel(*object, dir_.file("maps"), &message, notes);
        EXPECT_NE(model, nullptr) << message;
        return model;
    }

    // Four RGB pixels, 12 bytes in all, row by row.
    static constexpr u8 kPixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    pirn_test::TempDir dir_;
    PixelImage image_;
};

TEST_F(LwoImageFolder, ImagesLoadFromTheGivenFolder) {
    auto model = Convert(kLwoProjectionUv);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->textures.size(), 1u);
    EXPECT_EQ(model->textures[0].file_name, "skin.png");
    EXPECT_EQ(model->textures[0].colour.width, 2u);
    EXPECT_EQ(model->textures[0].colour.pixels, std::vector<u8>(kPixels, kPixels + 12));
    EXPECT_TRUE(ModelTriangleIsTextured(*model, model->triangles[0]));
    // Corner 1's stored UV gives u 1 and v 0.75 after the flip.
    EXPECT_EQ(model->triangles[0].corners[1].u, 1.0f);
    EXPECT_EQ(model->triangles[0].corners[1].v, 0.75f);

    // And on into a geometry: the material carries the surface's name.
    GeomData geom;
    std::string message;
    // Building the geometry turns the surface's name into the material's name.
    ASSERT_TRUE(BuildGeomData(*model, 5, &geom, &message)) << message;
    EXPECT_STREQ(geom.materials[0].name, "Skin");
    // Texture coordinates become 16-bit values scaled by 65535: 1.0 gives 65535, and 0.75 gives
    // 49151.25, which is stored as 49151.
    EXPECT_EQ(geom.triangles[0].corners[1].u, 65535);
    EXPECT_EQ(geom.triangles[0].corners[1].v, 49151);
}

// An image laid on by a projection is the surface's texture all the same;
// only UV maps give its corners coordinates, so the others are noted.
TEST_F(LwoImageFolder, ImagesOfEveryProjectionAreLoaded) {
    // Each non-UV projection still loads the image and attaches it, leaves every corner at (0, 0),
    // and records one note naming the surface and the projection.
    for (u16 projection : {kLwoProjectionPlanar, kLwoProjectionCylindrical, kLwoProjectionSpherical,
                           kLwoProjectionCubic, kLwoProjectionFront}) {
        SCOPED_TRACE(LwoProjectionName(projection));
        LwoConversionNotes notes;
        auto model = Convert(projection, &notes);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->textures.size(), 1u);
        EXPECT_EQ(model->textures[0].file_name, "skin.png");
        EXPECT_EQ(model->textures[0].colour.pixels, std::vector<u8>(kPixels, kPixels + 12));
        EXPECT_TRUE(ModelTriangleIsTextured(*model, model->triangles[0]));
        for (const ModelCorner& corner : model->triangles[0].corners) {
            EXPECT_EQ(corner.u, 0.0f);
            EXPECT_EQ(corner.v, 0.0f);
        }
        ASSERT_EQ(notes.projected_images.size(), 1u);
        EXPECT_EQ(notes.projected_images[0].surface, "Skin");
        EXPECT_EQ(notes.projected_images[0].projection, projection);
    }
    LwoConversionNotes notes;
    // A UV projection records no such note.
    ASSERT_NE(Convert(kLwoProjectionUv, &notes), nullptr);
    EXPECT_TRUE(notes.projected_images.empty());
}

// An image that is there but of a refused kind is noted with the reason
// (the import logs it); one that is missing is not.
TEST_F(LwoImageFolder, AnImageOfARefusedKindIsNotedWithTheReason) {
    // Overwrites skin.png with a 1-bit PNG from the test data, which the expected reason shows is
    // refused.
    pirn_test::WriteAll(dir_.file("maps/skin.png"),
                        pirn_test::ReadAll(pirn_test::SourceDir() + "/tests/data/pngsuite/png/basn0g01.png"));
    LwoConversionNotes notes;
    auto model = Convert(kLwoProjectionUv, &notes);
    ASSERT_NE(model, nullptr);
    // The texture stays without pixels, and the refusal is noted with the file name and the
    // reason.
    EXPECT_TRUE(model->textures[0].colour.pixels.empty());
    ASSERT_EQ(notes.refused_images.size(), 1u);
    EXPECT_EQ(notes.refused_images[0].first, "skin.png");
    EXPECT_EQ(notes.refused_images[0].second, "1-bit images are not read: save it as an 8-bit PNG");

    ::remove(dir_.file("maps/skin.png").c_str());
    // With the file removed, the image is missing rather than refused, so no refusal is noted.
    LwoConversionNotes missing;
    ASSERT_NE(Convert(kLwoProjectionUv, &missing), nullptr);
    EXPECT_TRUE(missing.refused_images.empty());
}

}  // namespace
