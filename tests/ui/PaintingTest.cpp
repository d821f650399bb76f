// What the painted pixels show: hairlines one device pixel wide in their full colour at any scale and
// while a list moves, borders clipped like fills, shadows where they can show; and the memory of the
// pictures views keep of themselves.
#include "platform/ui/PixelGrid.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

#include <QImage>

using namespace ui;

namespace {

const Color kLine = Color::rgb(200, 199, 204);
const Color kPaper = Color::rgb(246, 242, 233);

// The runs of pixels of exactly `colour` along a column (or a row) of the image: where each starts
// and how long it is.
std::vector<std::pair<int, int>> runs(const QImage& image, int at, bool column, const Color& colour) {
    const QRgb want = colour.toQt().rgb();
    std::vector<std::pair<int, int>> found;
    const int length = column ? image.height() : image.width();
    for (int i = 0; i < length; ++i) {
        const QRgb c = column ? image.pixel(at, i) : image.pixel(i, at);
        if (c != want) continue;
        if (!found.empty() && found.back().first + found.back().second == i)
            ++found.back().second;
        else
            found.push_back({i, 1});
    }
    return found;
}

std::shared_ptr<Layer> line(Rect frame) {
    auto l = std::make_shared<Layer>();
    l->setFrame(frame);
    l->setBackgroundColor(kLine);
    return l;
}

// A header as the board draws one: lines of 0.5 points at its top and bottom edges, and a row of three
// cells parted by 0.5-point lines as the item detail's grid is.
std::shared_ptr<View> header() {
    auto v = std::make_shared<View>(Rect{0, 0, 320, 37});
    v->setBackgroundColor(kPaper);
    v->layer().addSublayer(line({0, 0, 320, 0.5}));
    v->layer().addSublayer(line({0, 36.5, 320, 0.5}));
    v->layer().addSublayer(line({320.0 / 3 - 0.5, 0, 0.5, 37}));
    return v;
}

}  // namespace

TEST(Painting, HairlinesAreOneDevicePixelInTheirFullColourAtAnyScale) {
    for (double scale : {1.0, 1.5, 1.76, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        auto root = std::make_shared<View>(Rect{0, 0, 320, 100});
        root->setBackgroundColor(Color::whiteColor());
        auto h = header();
        h->setFrame({0, 20.25, 320, 37});  // anywhere, not only on whole points
        root->addSubview(h);
        const QImage image = snapshot(*root, scale);
        const int across = int(200 * scale);
        const auto rows = runs(image, across, true, kLine);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].second, 1);
        EXPECT_EQ(rows[1].second, 1);
        EXPECT_NEAR(rows[1].first - rows[0].first, 36.5 * scale, 1) << "the header's height apart";
        const auto columns = runs(image, int(30 * scale), false, kLine);
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_EQ(columns[0].second, 1);
    }
}

TEST(Painting, HairlinesStayOnePixelAndTheSameDistanceApartWhileAListMoves) {
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 320, 300});
    list->setBackgroundColor(Color::whiteColor());
    list->setContentSize({320, 2000});
    for (int i = 0; i < 40; ++i) {
        auto row = std::make_shared<View>(Rect{0, 44.0 * i, 320, 44});
        row->setBackgroundColor(kPaper);
        row->layer().addSublayer(line({15, 43.5, 305, 0.5}));
        list->addSubview(row);
    }
    for (double scale : {1.0, 1.76, 2.0}) {
        for (double offset : {0.0, 0.3, 0.5, 0.7, 13.25, 100.9}) {
            SCOPED_TRACE(QStringLiteral("scale %1, offset %2").arg(scale).arg(offset).toStdString());
            list->setContentOffset({0, offset});
            const QImage image = snapshot(*list, scale);
            const auto rows = runs(image, int(160 * scale), true, kLine);
            ASSERT_GE(rows.size(), 5u);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].second, 1);
                if (i > 0) {
                    EXPECT_NEAR(rows[i].first - rows[i - 1].first, 44 * scale, 1);
                }
            }
        }
    }
}

TEST(Painting, ABorderIsClippedLikeItsFillByAClippingParent) {
    auto root = std::make_shared<View>(Rect{0, 0, 200, 200});
    root->setBackgroundColor(Color::whiteColor());
    auto parent = std::make_shared<View>(Rect{50, 50, 100, 100});
    parent->setClipsToBounds(true);
    root->addSubview(parent);
    // Half out of its parent on the left, as a row's button is while a list scrolls it away.
    auto child = std::make_shared<View>(Rect{-40, 20, 80, 60});
    child->setBackgroundColor(Color::blueColor());
    child->layer().setBorderWidth(2);
    child->layer().setBorderColor(Color::redColor());
    parent->addSubview(child);

    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = snapshot(*root, scale);
        auto at = [&](double x, double y) { return QColor(image.pixel(int(x * scale), int(y * scale))); };
        EXPECT_EQ(at(51, 90), QColor(Qt::blue)) << "inside the parent, the fill";
        EXPECT_EQ(at(89, 90), QColor(Qt::red)) << "inside the parent, the border";
        EXPECT_EQ(at(89, 70.5), QColor(Qt::red));
        EXPECT_EQ(at(30, 90), QColor(Qt::white)) << "outside the parent, no fill";
        EXPECT_EQ(at(10.5, 90), QColor(Qt::white)) << "outside the parent, no border";
        EXPECT_EQ(at(30, 70.5), QColor(Qt::white));
    }
}

TEST(Painting, AShadowShowsBesideItsOpaqueViewNotUnderIt) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 200});
    root->setBackgroundColor(Color::whiteColor());
    // A drawer's centre, open: its shadow falls on what lies to its left.
    auto centre = std::make_shared<View>(Rect{240, 0, 320, 200});
    centre->setBackgroundColor(kPaper);
    centre->layer().setShadowOpacity(0.7);
    centre->layer().setShadowOffset({0, 0});
    centre->layer().setShadowPath(Rect{0, 0, 320, 200});
    root->addSubview(centre);
    const QImage image = snapshot(*root, 2);
    EXPECT_LT(QColor(image.pixel(2 * 239, 200)).lightness(), 200) << "beside it";
    EXPECT_EQ(QColor(image.pixel(2 * 230, 200)), QColor(Qt::white)) << "beyond the shadow's reach";
    EXPECT_EQ(QColor(image.pixel(2 * 241, 200)), kPaper.toQt()) << "under the view, its own colour";
}

// A shadow is kept as a picture from frame to frame: moved by whole pixels it is the same shadow in
// its new place, and a change of its look or its shape is drawn anew.
TEST(Painting, AKeptShadowFollowsItsViewAndItsLook) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 200});
    root->setBackgroundColor(Color::whiteColor());
    auto card = std::make_shared<View>(Rect{100, 40, 80, 100});
    card->setBackgroundColor(kPaper);
    card->layer().setShadowOpacity(0.5);
    card->layer().setShadowRadius(6);
    card->layer().setShadowOffset({2, 3});
    root->addSubview(card);
    const QImage before = snapshot(*root, 2);
    auto darkness = [](const QImage& image, int x, int y) {
        return 255 - QColor(image.pixel(x, y)).lightness();
    };
    ASSERT_GT(darkness(before, 2 * 181, 2 * 90), 20) << "the shadow beside the card";

    card->setFrame({130, 40, 80, 100});
    const QImage moved = snapshot(*root, 2);
    for (int y = 2 * 30; y < 2 * 150; y += 3)
        for (int x = 2 * 90; x < 2 * 195; x += 3)
            ASSERT_EQ(moved.pixel(x + 60, y), before.pixel(x, y))
                << "moved with the card at " << x << "," << y;

    struct Change {
        const char* what;
        std::function<void()> apply;
        int x, y;  // in points, where the shadow shows more than it did
    };
    const Change changes[] = {
        {"a darker shadow", [&] { card->layer().setShadowOpacity(0.9); }, 211, 90},
        {"a taller card",
         [&] {
             card->setFrame({130, 40, 80, 130});
         },
         211, 160},
    };
    for (const Change& c : changes) {
        const QImage earlier = snapshot(*root, 2);
        c.apply();
        const QImage now = snapshot(*root, 2);
        EXPECT_GT(darkness(now, 2 * c.x, 2 * c.y), darkness(earlier, 2 * c.x, 2 * c.y) + 10) << c.what;
    }
}

TEST(Painting, APictureLetGoOfLendsItsMemoryToTheNextOfAboutItsSize) {
    // Rows come and go as a list moves, each with pictures of its own height; memory new to the
    // process costs a page fault every few kilobytes.
    const uchar* row = nullptr;
    {
        const QImage picture = newPicture({640, 200}, QImage::Format_RGB32);
        row = picture.constBits();
    }
    QImage taller = newPicture({640, 203}, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(taller.constBits(), row);
    taller.fill(Qt::red);
    EXPECT_EQ(taller.pixel(639, 202), QColor(Qt::red).rgba()) << "a whole picture to paint";

    const QImage another = newPicture({640, 200}, QImage::Format_RGB32);
    EXPECT_NE(another.constBits(), row) << "memory in use is lent to no one";
    taller = QImage();
    EXPECT_NE(newPicture({64, 20}, QImage::Format_RGB32).constBits(), row)
        << "a small picture takes no memory many times its size";
}
