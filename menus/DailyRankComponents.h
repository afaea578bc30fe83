#pragma once

namespace kestrel {

// Registers the daily reward, reward counter, rank, profile and leaderboard components so the
// menu templates can name them.
void RegisterDailyRankComponents();

}  // namespace kestrel
