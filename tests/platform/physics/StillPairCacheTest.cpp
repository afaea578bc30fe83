// The dispatcher's memory of still pairs (see StillPairCache.h): what one collision pass notes,
// the next one reads, and a pair no pass visits is forgotten.

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/detail/StillPairCache.h"

namespace kestrel::platform::testing {
namespace {

using detail::StillPairCache;

TEST(StillPairCacheTest, APassReadsWhatThePassBeforeNoted) {
  int x = 0, y = 0, z = 0;
  StillPairCache cache;
  cache.BeginPass();
  // Full update counts, whatever the width of a pointer.
  cache.Note(&x, &y, {INT_MAX, INT_MIN});
  cache.Note(&y, &z, {1, 2});
  EXPECT_EQ(cache.Find(&x, &y), nullptr) << "not before the next pass";

  cache.BeginPass();
  ASSERT_NE(cache.Find(&x, &y), nullptr);
  EXPECT_EQ(*cache.Find(&x, &y), (StillPairCache::Revisions{INT_MAX, INT_MIN}));
  EXPECT_EQ(cache.Find(&y, &x), nullptr) << "a pair is its two objects in Bullet's order";
  cache.Note(&x, &y, {7, 8});  // only this pair is visited again

  cache.BeginPass();
  EXPECT_EQ(*cache.Find(&x, &y), (StillPairCache::Revisions{7, 8}));
  EXPECT_EQ(cache.Find(&y, &z), nullptr) << "a pair the last pass did not visit is gone";
  cache.BeginPass();
  EXPECT_EQ(cache.Find(&x, &y), nullptr);
}

TEST(StillPairCacheTest, KeepsEveryPairOfABusyPassAcrossGrowth) {
  std::vector<int> objects(600);
  StillPairCache cache;
  for (int pass = 0; pass < 3; ++pass) {
    cache.BeginPass();
    for (size_t i = 0; i + 1 < objects.size(); ++i) {
      if (pass > 0) {
        const StillPairCache::Revisions* seen = cache.Find(&objects[i], &objects[i + 1]);
        ASSERT_NE(seen, nullptr) << "pair " << i << ", pass " << pass;
        EXPECT_EQ(seen->a, pass - 1);
        EXPECT_EQ(seen->b, static_cast<int>(i));
      }
      cache.Note(&objects[i], &objects[i + 1], {pass, static_cast<int>(i)});
    }
    EXPECT_EQ(cache.size(), objects.size() - 1);
  }
}

}  // namespace
}  // namespace kestrel::platform::testing
