/*
 * Runs the skin generator program once into a temporary folder and checks its output against the
 * committed skins folder: the same set of files, layout files identical byte for byte, and images
 * that decode to nearly the same pixels. The output folder is made in SetUpTestSuite, shared by
 * every test of the suite and deleted in TearDownTestSuite. Two tests read only the committed
 * files: the doubled pictures must shrink back to their single-size ones, and the masks must give
 * exactly the outline the in-process renderer draws.
 */
#include "skin_description.h"
#include "skin_generator.h"

#include "skin/region_from_mask.h"
#include "skin/skin_images.h"
#include "support/temp_home.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace zantor::skingen {
namespace {

namespace fs = std::filesystem;

const std::string kCommitted = std::string(ZANTOR_SOURCE_DIR) + "/resources/skins";

// Every file of a skins folder, by path relative to it; the configuration folder is not skin.
std::set<std::string> skinFiles(const std::string& dir) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Paths are relative to the given folder, so files in language subfolders compare by
        // subfolder and name; the set makes the result independent of directory order.
        const std::string rel = fs::relative(entry.path(), dir).string();
        if (entry.is_regular_file() && !rel.starts_with("config/"))
            files.insert(rel);
    }
    return files;
}

QImage decode(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

class SkinGeneratorTest : public ::testing::Test {
protected:
    // Runs once per suite: the generator gets the output folder as its only argument, has two
    // minutes to finish and must exit with 0, with its error output printed otherwise.
    static void SetUpTestSuite() {
        out_ = new test::TempDir;
        QProcess generator;
        generator.start(ZANTOR_SKIN_GENERATOR, {QString::fromStdString(out_->path())});
        ASSERT_TRUE(generator.waitForFinished(120000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        delete out_;
        out_ = nullptr;
    }
    static test::TempDir* out_;
};
test::TempDir* SkinGeneratorTest::out_ = nullptr;

// Every image at 1x, and every one but the masks at 2x.
std::vector<std::string> allImages() {
    // Masks appear only at single size; every other picture also at kLargestPictureScale, which
    // the file check below shows as an @2x name.
    std::vector<std::string> names;
    for (std::string_view name : skin::kSkinImages) {
        names.emplace_back(name);
        if (!skin::isMaskImage(name))
            names.push_back(skin::scaledImageName(name, skin::kLargestPictureScale));
    }
    return names;
}

TEST_F(SkinGeneratorTest, WritesExactlyTheCommittedFiles) {
    const std::set<std::string> generated = skinFiles(out_->path());
    EXPECT_EQ(generated, skinFiles(kCommitted));
    EXPECT_EQ(generated.size(), 8u + allImages().size());
    EXPECT_TRUE(generated.contains("main_normal@2x.jpg"));
    EXPECT_FALSE(generated.contains("main_mask@2x.jpg"));
}

TEST_F(SkinGeneratorTest, ReproducesTheCommittedLayoutFilesByteForByte) {
    for (const std::string& file : skinFiles(out_->path())) {
        if (!file.ends_with(".ini"))
            continue;
        SCOPED_TRACE(file);
        EXPECT_EQ(test::readFile(out_->path() + "/" + file),
                  test::readFile(kCommitted + "/" + file));
    }
}

// JPEG bytes depend on the encoder library and glyphs on the font renderer, so images are
// compared decoded: the same size, and almost every pixel within a few levels.
TEST_F(SkinGeneratorTest, ReproducesTheCommittedImages) {
    for (const std::string& name : allImages()) {
        SCOPED_TRACE(name);
        const QImage generated = decode(out_->path() + "/" + name);
        const QImage committed = decode(kCommitted + "/" + name);
        ASSERT_FALSE(generated.isNull());
        ASSERT_EQ(generated.size(), committed.size());
        long long differing = 0;
        double total = 0;
        for (int y = 0; y < generated.height(); ++y) {
            // An RGB32 scanline is an array of 32-bit QRgb values, so each row is read directly.
            const auto* a = reinterpret_cast<const QRgb*>(generated.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(committed.constScanLine(y));
            for (int x = 0; x < generated.width(); ++x) {
                // d is a pixel's largest channel difference; total sums it and differing counts
                // pixels beyond 12 levels.
                const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])),
                                        std::abs(qGreen(a[x]) - qGreen(b[x])),
                                        std::abs(qBlue(a[x]) - qBlue(b[x]))});
                total += d;
                differing += d > 12;
            }
        }
        const double pixels = double(generated.width()) * generated.height();
        // For an 800 by 600 picture, 480000 pixels, the mean difference must stay under half a
        // level and at most 480 pixels may differ by more than 12.
        EXPECT_LT(total / pixels, 0.5);
        EXPECT_LE(differing / pixels, 0.001);
    }
}

// The 2x pictures are the 1x ones drawn finer: twice the size, and the same picture when shrunk.
TEST_F(SkinGeneratorTest, TheDoubledPicturesShowWhatTheirOnesShow) {
    for (std::string_view name : skin::kSkinImages) {
        if (skin::isMaskImage(name))
            continue;
        SCOPED_TRACE(std::string(name));
        const QImage one = decode(kCommitted + "/" + std::string(name));
        const QImage two =
            decode(kCommitted + "/" + skin::scaledImageName(name, skin::kLargestPictureScale));
        // QSize multiplication scales both sides, so a doubled 800 by 600 picture must be exactly
        // 1600 by 1200.
        ASSERT_EQ(two.size(), one.size() * 2);
        const QImage shrunk =
            two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double total = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y), b = shrunk.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b));
            }
        // Edges and glyphs fall differently on finer pixels; the picture is the same.
        EXPECT_LT(total / (3.0 * one.width() * one.height()), 6.0);
    }
}

// The masks keep their exact outline through JPEG compression.
TEST_F(SkinGeneratorTest, CommittedMasksGiveExactlyTheDrawnOutline) {
    // Renders the skin in process, before any JPEG encoding, to get each mask's lossless picture.
    const auto images = renderSkinImages(skinDescription());
    for (std::string_view name : {skin::image::kMainMask, skin::image::kWarningMask}) {
        SCOPED_TRACE(std::string(name));
        const auto drawn = std::find_if(images.begin(), images.end(),
                                        [name](const SkinImage& i) { return i.name == name; });
        ASSERT_NE(drawn, images.end());
        const QRegion lossless = skin::RegionFromMask(drawn->image);
        const QRegion committed =
            skin::RegionFromMask(decode(kCommitted + "/" + std::string(name)));
        EXPECT_FALSE(lossless.isEmpty());
        // An empty exclusive-or means both regions cover exactly the same pixels; the non-empty
        // check keeps two empty regions from passing.
        EXPECT_TRUE(lossless.xored(committed).isEmpty());
    }
}

} // namespace
} // namespace zantor::skingen
