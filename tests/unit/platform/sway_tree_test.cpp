#include "platform/portable/sway_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// Sway's tree, trimmed: the root, an output, a workspace, and two views with their pids; names
// with escapes, nested objects without an id, nulls and numbers of every form.
const std::string kTree =
    R"({"id":1,"type":"root","focused":false,"rect":{"x":0,"y":-1},"nodes":[{"id":3,"type":"output","nodes":[)"
    R"({"id":4,"type":"workspace","name":"1 \"one\"","focused":false,"floating_nodes":[],"nodes":[)"
    R"({"id":7,"type":"con","pid":5,"focused":true,"marks":[],"name":"decoy \\ terminal","window_properties":null},)"
    R"({"id":9,"type":"con","pid":6,"focused":false,"percent":0.5e0,"nodes":[]}]}]}]})";

TEST(SwayTreeTest, ReadsEachNodesIdPidAndFocusInnermostFirst) {
    std::vector<SwayNode> nodes;
    EXPECT_TRUE(forEachSwayNode(kTree, [&](const SwayNode& node) { nodes.push_back(node); }));
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0].id, 7);
    EXPECT_EQ(nodes[0].pid, 5);
    EXPECT_TRUE(nodes[0].focused);
    EXPECT_EQ(nodes[1].id, 9);
    EXPECT_EQ(nodes[1].pid, 6);
    EXPECT_FALSE(nodes[1].focused);
    EXPECT_EQ(nodes[4].id, 1);
    EXPECT_EQ(nodes[4].pid, 0);
}

TEST(SwayTreeTest, RefusesWhatSwayDoesNotWrite) {
    const std::vector<std::string> broken{"",         "{",          "{\"id\":1",   "[1,]",
                                          "{\"id\":1}}", "{\"id\" 1}", "\"open",    "tru",
                                          std::string(300, '[') + std::string(300, ']')};
    for (const std::string& text : broken) EXPECT_FALSE(forEachSwayNode(text, [](const SwayNode&) {})) << text;
}

}  // namespace
}  // namespace tav
