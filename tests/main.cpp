// The unit tests' program: runs the tests; started again by the validator's
// runner for one check, runs that check as its child instead.
#include <gtest/gtest.h>

#ifdef ZORVO_VALIDATE
#include "simhost/validate/child/protocol.h"
#include "simhost/validate/profile.h"
#include "validate_children.h"
#endif

int main(int argc, char **argv) {
#ifdef ZORVO_VALIDATE
  if (simhost::validate::isCheckChild(argc, argv))
    return simhost::validate::checkChildMain(argc, argv, testChildChecks(), simhost::validate::slidersProfile());
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
