/*
 * Clicks the form's browse button on a fake window and desktop, and checks what the file dialog is
 * handed and what its answer does to the application box. The fixture loads the form and puts a
 * known text in the box, so a box left alone can be told from one that was written. A test
 * installs a dialog answer, clicks, and then looks at the recorded dialogs, the box and the
 * messages. The form keeps the last choice between clicks, which the tests with several clicks
 * rely on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "fake_window.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

namespace tav {
namespace {

using namespace std::string_literals;
using test::FakeDesktop;
using test::FakeWindow;
using test::VirtualClock;

class BrowseButtonTest : public ::testing::Test {
protected:
    BrowseButtonTest() {
        window.events = &form;
        form.load();
        window.text(tav::control::txtApp).value = "typed.exe";
    }

    // The next dialogs accept this choice; an empty choice cancels them.
    void choose(const std::string& path) {
        window.fileDialog = [this, path](FileDialogKind kind, OpenFileName& record) {
            // Copied before the answer is written, so shown holds what the dialog was given, not
            // what it gave back.
            shown.push_back(record);
            kinds.push_back(kind);
            if (path.empty()) return 0;
            record.lpstrFile = path;
            // Fills the buffer with NULs up to nMaxFile, so the form has to cut the path at the
            // first NUL.
            record.lpstrFile.resize(record.nMaxFile, '\0');
            return 1;
        };
    }
    void browse() { form.click(tav::control::Command5); }
    const std::string& txtApp() { return window.text(tav::control::txtApp).value; }

    // Declaration order matters: window and desktop are built on the clock, and the form on both
    // of them.
    VirtualClock clock;
    FakeWindow window{clock};
    FakeDesktop desktop{clock};
    Form1 form{window, desktop};
    std::vector<OpenFileName> shown;
    std::vector<FileDialogKind> kinds;
};

TEST_F(BrowseButtonTest, ShowsAnOwnerlessSingleSelectionOpenDialogWithTheAllFilesFilter) {
    choose("");
    browse();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(kinds.at(0), FileDialogKind::Open);
    const OpenFileName& record = shown.at(0);
    EXPECT_EQ(record.hwndOwner, 0u);
    EXPECT_EQ(record.Flags, 0u);
    EXPECT_EQ(record.nMaxFile, 1024u);
    // The s suffix keeps the NULs inside the text; a plain literal would end at the first one.
    EXPECT_EQ(record.lpstrFilter, "All Files (*.*)\0*.*\0\0"s);
    EXPECT_EQ(record.nFilterIndex, 1u);
    EXPECT_EQ(record.lpstrFile, std::string(1024, '\0')) << "the text in txtApp is not handed to the dialog";
    EXPECT_EQ(record.lpstrInitialDir, std::nullopt);
    EXPECT_EQ(record.lpstrTitle, std::nullopt);
    EXPECT_EQ(record.lpstrDefExt, std::nullopt);
}

TEST_F(BrowseButtonTest, ACancelledDialogLeavesTheApplicationBox) {
    choose("");
    browse();
    EXPECT_EQ(txtApp(), "typed.exe");
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(BrowseButtonTest, AnAcceptedChoicePutsItsFullPathInTheApplicationBox) {
    choose("/usr/bin/xterm");
    browse();
    EXPECT_EQ(txtApp(), "/usr/bin/xterm");
}

TEST_F(BrowseButtonTest, TheNextDialogStartsFromTheLastAcceptedChoice) {
    choose("/usr/bin/xterm");
    browse();
    choose("");
    browse();
    browse();
    ASSERT_EQ(shown.size(), 3u);
    // Dialog 0 took the choice, so 1 and 2 are the ones opened after it. The path has 14
    // characters; the 15th is the NUL that ends it.
    for (std::size_t click : {1u, 2u})
        EXPECT_EQ(shown.at(click).lpstrFile.substr(0, 15), "/usr/bin/xterm\0"s)
            << "a cancelled dialog leaves the starting name as it was";
    EXPECT_EQ(txtApp(), "/usr/bin/xterm");
}

TEST_F(BrowseButtonTest, AFailingDialogEndsTheClickSilently) {
    // The return type is spelled out because a body that only throws would be deduced as void.
    window.fileDialog = [](FileDialogKind, OpenFileName&) -> std::int32_t { throw std::runtime_error("no display"); };
    browse();
    EXPECT_EQ(txtApp(), "typed.exe");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(window.list(tav::control::List2).items.empty());
}

TEST_F(BrowseButtonTest, AChoiceTooLongForTheNextDialogEndsTheNextClickSilentlyBeforeAnyDialog) {
    // With 1101 characters the path is accepted here, but it no longer fits the 1024 of the next
    // dialog's buffer.
    const std::string longPath = "/" + std::string(1100, 'a');
    window.fileDialog = [&](FileDialogKind, OpenFileName& record) {
        record.lpstrFile = longPath;
        return 1;
    };
    browse();
    EXPECT_EQ(txtApp(), longPath);

    // Takes the long path out of the box, so the last check can tell that the second click wrote
    // nothing.
    window.text(tav::control::txtApp).value = "typed.exe";
    choose("/usr/bin/xterm");
    browse();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(txtApp(), "typed.exe");
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(BrowseButtonTest, AWindowClosedWhileTheDialogWasOpenIsLeftAlone) {
    window.fileDialog = [this](FileDialogKind, OpenFileName& record) {
        // The window closes inside the dialog call, which then still accepts: the click resumes
        // with a valid choice and a closed window.
        window.close();
        record.lpstrFile = "/usr/bin/xterm";
        record.lpstrFile.resize(record.nMaxFile, '\0');
        return 1;
    };
    browse();
    EXPECT_EQ(txtApp(), "typed.exe");
    EXPECT_TRUE(window.messages.empty());
}

}  // namespace
}  // namespace tav
