/*
 * Drives a real Qt window built from the main window design and records what it reports, so tests
 * can act on widgets and check the outcome. The fixture builds the window from the design table
 * and hands it a recorder. Tests then find widgets by object name, pump the event loop and read
 * the recorder's lists and counters.
 */
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/qt_window.h"
#include "ui/main_window_design.h"

namespace tav {

struct RecordedEvents : WindowEvents {
    void load() override {}
    void closeRequest() override { ++closeRequests; }
    void click(std::string_view control) override { clicks.emplace_back(control); }
    void doubleClick(std::string_view control) override { doubleClicks.emplace_back(control); }
    void keyPress(std::string_view control, ControlKey key) override {
        // Delete lands in both deletes and keys; the other keys land in keys alone.
        if (key == ControlKey::Delete) deletes.emplace_back(control);
        keys.emplace_back(control, key);
    }
    void userClose() override {
        ++userCloses;
        if (onUserClose) onUserClose();
    }
    void contextMenu(std::string_view control) override { menus.emplace_back(control); }
    void itemDragged(std::string_view control, int from, int to) override { drags.push_back({std::string{control}, from, to}); }
    void watchedFileChanged() override { ++fileChanges; }

    struct Drag {
        std::string control;
        int from, to;
        bool operator==(const Drag&) const = default;
    };
    int closeRequests = 0;
    int userCloses = 0;
    std::function<void()> onUserClose;
    std::vector<std::pair<std::string, ControlKey>> keys;
    std::vector<std::string> menus;
    std::vector<Drag> drags;
    int fileChanges = 0;
    std::vector<std::string> clicks;
    std::vector<std::string> doubleClicks;
    std::vector<std::string> deletes;
};

// An inch is 1440 twips: 1500 twips at 96 DPI give 100 pixels, and 100 twips give 6.67, rounded to
// 7.
inline int pixels(int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

class QtWindowTest : public ::testing::Test {
protected:
    QtWindowTest() { window.setEvents(events); }

    template <class Widget = QWidget>
    Widget& control(std::string_view name) {
        // Name and widget class must both match, so a wrong Widget type throws just as an unknown
        // name does.
        auto* found = window.widget().findChild<Widget*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
        if (!found) throw std::out_of_range{"no widget " + std::string{name}};
        return *found;
    }

    // Pumps until the condition holds; a wait that never ends fails the test instead of hanging it.
    template <class Condition>
    bool pumpUntil(Condition condition) {
        // The waits add up to about five seconds at most; a condition that already holds pumps
        // nothing.
        for (int round = 0; round < 500 && !condition(); ++round) {
            window.pumpEvents();
            window.waitForEvents(std::chrono::milliseconds{10});
        }
        return condition();
    }

    const WindowDesign& design = mainWindowDesign();
    // Needs design, which therefore has to stay declared above it: members are initialised in
    // declaration order.
    qt::QtWindow window{design};
    RecordedEvents events;
};

}  // namespace tav
