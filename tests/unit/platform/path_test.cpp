/*
 * Checks the functions that split a path into folder and name and join them again. They work on
 * the text alone with the separator passed in, so Windows and POSIX paths are both covered on any
 * platform.
 */
#include "platform/portable/path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

struct PathCase {
    std::string path;
    char separator;
    // What the function under test has to return.
    std::string part;  // the folder or the name
};

TEST(ParentFolder, GivesTheTextBeforeTheLastSeparatorAndKeepsARoot) {
    // A root keeps its separator, so "C:\viewer.exe" gives "C:\" and not "C:", which Windows takes
    // as the current folder of that drive. Only the given separator splits: a slash means nothing
    // when the separator is a backslash, and the reverse.
    const std::vector<PathCase> cases{
        {"C:\\Tools\\viewer.exe", '\\', "C:\\Tools"},
        {"C:\\viewer.exe", '\\', "C:\\"},
        {"\\viewer.exe", '\\', "\\"},
        {"\\\\server\\share\\viewer.exe", '\\', "\\\\server\\share"},
        {"viewer.exe", '\\', ""},
        {"C:viewer.exe", '\\', ""},
        {"", '\\', ""},
        {"C:/Tools/viewer.exe", '\\', ""},
        {"/usr/bin/viewer", '/', "/usr/bin"},
        {"/viewer", '/', "/"},
        {"viewer", '/', ""},
        {"docs/read me.txt", '/', "docs"},
        {"C:\\Tools\\viewer.exe", '/', ""},
        {"C:/viewer", '/', "C:"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(ParentFolder(c.path, c.separator), c.part) << c.path;
}

// Differs from ParentFolder for a bare name, where it gives "." instead of an empty text.
TEST(FolderOf, GivesTheFolderThatHoldsThePathAndTheCurrentOneForABareName) {
    const std::vector<PathCase> cases{
        {"/opt/tavrolin/tavrolin", '/', "/opt/tavrolin"},
        {"/tavrolin", '/', "/"},
        {"tavrolin", '/', "."},
        {"bin/tavrolin", '/', "bin"},
        {"C:\\Tools\\autostart.cfg", '\\', "C:\\Tools"},
        {"C:\\autostart.cfg", '\\', "C:\\"},
        {"autostart.cfg", '\\', "."},
    };
    for (const PathCase& c : cases) EXPECT_EQ(folderOf(c.path, c.separator), c.part) << c.path;
}

// A path that ends in the separator has an empty name; one without the separator is a name as a
// whole.
TEST(FileNameOf, GivesTheTextAfterTheLastSeparator) {
    const std::vector<PathCase> cases{
        {"/opt/tavrolin/autostart.cfg", '/', "autostart.cfg"},
        {"autostart.cfg", '/', "autostart.cfg"},
        {"/opt/", '/', ""},
        {"C:\\Tools\\autostart.cfg", '\\', "autostart.cfg"},
        {"C:\\Tools\\autostart.cfg", '/', "C:\\Tools\\autostart.cfg"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(fileNameOf(c.path, c.separator), c.part) << c.path;
}

TEST(JoinPath, JoinsWithExactlyOneSeparator) {
    struct Case {
        std::string folder, name;
        char separator;
        std::string path;
    };
    // A root already ends in the separator and gets no second one. In the last case the folder
    // ends in a backslash, which is not the separator there, so the slash is still added.
    const std::vector<Case> cases{
        {"/opt/tavrolin", "autostart.cfg", '/', "/opt/tavrolin/autostart.cfg"},
        {"/", "autostart.cfg", '/', "/autostart.cfg"},
        {"C:\\Tools", "autostart.cfg", '\\', "C:\\Tools\\autostart.cfg"},
        {"C:\\", "autostart.cfg", '\\', "C:\\autostart.cfg"},
        {"/opt/a\\", "x", '/', "/opt/a\\/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(joinPath(c.folder, c.name, c.separator), c.path);
}

}  // namespace
}  // namespace tav
