/*
 * Checks that Result and Status hold either success or an Error with its message, and that both
 * convert implicitly from what a function returns.
 */
#include "platform/base/Result.h"

#include <memory>

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

Result<int> Half(int value) {
  // Comparing with 0 also catches negative odd numbers, since -3 % 2 is -1 in C++.
  if (value % 2 != 0)
    return Error{"odd value " + std::to_string(value)};
  return value / 2;
}

TEST(Result, HoldsValueOrError) {
  const Result<int> good = Half(8);
  ASSERT_TRUE(good.ok());
  EXPECT_TRUE(static_cast<bool>(good));
  EXPECT_EQ(*good, 4);
  EXPECT_EQ(good.value(), 4);

  const Result<int> bad = Half(3);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "odd value 3");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MoveOnlyValuesAndConversions) {
  Result<std::unique_ptr<int>> owned(std::make_unique<int>(5));
  // unique_ptr cannot be copied, so the Result must be an rvalue for value() to hand the pointer
  // over.
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 5);

  const Result<std::string> text = "literal";
  EXPECT_EQ(text->size(), 7u);
}

TEST(Status, OkAndError) {
  EXPECT_TRUE(Status::Ok().ok());
  const Status failed = Error{"disk full"};
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "disk full");
}

}  // namespace
}  // namespace kestrel::platform
