// Program-wide values fixed at start.
#pragma once

namespace tavlorn {

inline constexpr const char* kVersionText = "2.31";
// Capacity of the entry table: entries held per catalogue.
inline constexpr int kMaxEntries = 3300;

// Exit statuses.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitTableFull = 2;
inline constexpr int kExitNoCatalogue = 3;

}  // namespace tavlorn
