#include "platform/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// A caller acts on the kind (a stop ends a launch, an unavailable route is told once), so a failure
// handed on through a result keeps it.
TEST(Status, AFailureKeepsItsKindAndReasonThroughAResult) {
    const std::vector<Status> failures{Status::failure("no key types \"x\""), Status::unavailable("no display"),
                                       Status::stopped("the run was stopped"), Status::retry("busy")};
    for (const Status& failed : failures) {
        const Result<int> handedOn = Result<int>::failure(failed);
        EXPECT_FALSE(handedOn.ok());
        EXPECT_EQ(handedOn.kind(), failed.kind()) << failed.reason();
        EXPECT_EQ(handedOn.reason(), failed.reason());
        const Status back = handedOn.status();
        EXPECT_TRUE(back.is(failed.kind())) << failed.reason();
        EXPECT_EQ(back.reason(), failed.reason());
    }
    EXPECT_FALSE(Status::success().is(Failure::Refused));
    EXPECT_TRUE(Result<std::string>{std::string{"value"}}.status().ok());
}

}  // namespace
}  // namespace tav
