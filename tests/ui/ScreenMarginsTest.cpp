// Where a building's panel goes: inside the free part of the screen, clear of the building and
// the player, nearest the building (above it rather than below), shrunk only when no full-size
// place exists.
#include "ui/ScreenMargins.h"

#include <gtest/gtest.h>

#include <vector>

using Framework::ScreenMargins;

namespace {

bool Overlaps(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Engine::Rect PanelAt(const ScreenMargins::Spot& spot, Engine::Vector2 size, Engine::Vector2 pivot) {
    Engine::Vector2 s = size * spot.scale;
    return {spot.position.x - pivot.x * s.x, spot.position.y - pivot.y * s.y, s.x, s.y};
}

// A 540×960 canvas (origin at its centre) less a strip at the top and the banner at the bottom.
const Engine::Rect AREA{-262, -390, 524, 795};

struct Case {
    const char* name;
    std::vector<Engine::Rect> avoided;
    Engine::Vector2 anchor;
    float expectedScale;
    bool expectAbove; // the panel's centre above the anchor
};

TEST(ClearSpot, PanelsStayInsideAndOffTheBuildingAndThePlayer) {
    const Engine::Vector2 size{360, 330}, pivot{0.5f, 0};
    const Case cases[] = {
        // The player alone in the middle: room above him at full size.
        {"player only", {{-30, -40, 60, 90}}, {0, 0}, 1.0f, true},
        // A wide truck under the player fills the lower half: the panel goes above, full size.
        {"truck below", {{-30, -40, 60, 90}, {-200, -330, 400, 280}}, {0, -150}, 1.0f, true},
        // Building and player side by side across the middle: room above them still.
        {"side by side", {{-30, -40, 60, 90}, {40, -60, 120, 120}}, {100, 0}, 1.0f, true},
        // A building across the middle leaves 295 units above it: the panel shrinks to 0.8 there
        // rather than going below the anchor, where the corners leave only a narrow hole.
        {"crowded", {{-262, -100, 524, 200}, {-262, -390, 150, 290}, {112, -390, 150, 290}}, {0, 0}, 0.8f, true},
        // Room only under a building that fills the top: below, full size.
        {"only below", {{-262, -40, 524, 445}}, {0, 0}, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenMargins::Spot spot;
        ASSERT_TRUE(ScreenMargins::FindClearSpot(AREA, size, pivot, c.anchor, c.avoided, 10, 0.5f, spot));
        EXPECT_NEAR(spot.scale, c.expectedScale, 1e-4);
        Engine::Rect panel = PanelAt(spot, size, pivot);
        EXPECT_GE(panel.x, AREA.x - 0.01f);
        EXPECT_GE(panel.y, AREA.y - 0.01f);
        EXPECT_LE(panel.x + panel.width, AREA.x + AREA.width + 0.01f);
        EXPECT_LE(panel.y + panel.height, AREA.y + AREA.height + 0.01f);
        for (const Engine::Rect& a : c.avoided) EXPECT_FALSE(Overlaps(panel, a));
        EXPECT_EQ(panel.center().y > c.anchor.y, c.expectAbove);
    }
}

TEST(ClearSpot, NoPlaceWhenTheScreenIsFullOrTooSmall) {
    ScreenMargins::Spot spot;
    const std::vector<Engine::Rect> everything{{-300, -400, 600, 800}};
    EXPECT_FALSE(ScreenMargins::FindClearSpot(AREA, {360, 330}, {0.5f, 0}, {0, 0}, everything, 10, 0.6f, spot));
    const Engine::Rect tiny{-50, -50, 100, 100};
    EXPECT_FALSE(ScreenMargins::FindClearSpot(tiny, {360, 330}, {0.5f, 0}, {0, 0}, {}, 10, 0.6f, spot));
}

// A world widget (a notice) near the top of a 540×960 canvas: moved off the badge and pause
// corners and off the objective banner hanging between them, untouched where it is clear.
TEST(ShiftInside, NoticesMoveOffTheCornersAndTheObjectiveBanner) {
    ScreenMargins m;
    m.top = 75, m.side = 8, m.cornerTop = 200, m.cornerLeft = 135, m.cornerRight = 100;
    m.centreTop = 165, m.centreWidth = 300;
    const Engine::Vector2 half{270, 480};
    struct Shift {
        const char* name;
        Engine::Rect notice;
        Engine::Vector2 expected;
    };
    const Shift cases[] = {
        {"clear, in the middle", {-100, 0, 200, 50}, {0, 0}},
        {"under the banner", {-100, 300, 200, 50}, {0, -35}},          // top at 350, banner ends at 315
        {"between banner and pause", {152, 300, 16, 50}, {0, 0}},
        {"in the badge's corner", {-262, 300, 100, 30}, {0, -50}},      // 50 down beats 127 sideways
        {"over the strip", {-100, 420, 200, 50}, {0, -155}},            // under the strip, then the banner
    };
    for (const Shift& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Vector2 shift = m.ShiftInside(c.notice, half);
        EXPECT_NEAR(shift.x, c.expected.x, 0.01f);
        EXPECT_NEAR(shift.y, c.expected.y, 0.01f);
    }
}

} // namespace
