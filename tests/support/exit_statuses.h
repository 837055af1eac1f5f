// The program's exit statuses as the numbers a test compares them with.
#pragma once

#include "app/exit_status.h"

namespace tavlorn {

inline constexpr int kExitNormal = static_cast<int>(ExitStatus::kNormal);
inline constexpr int kExitFailure = static_cast<int>(ExitStatus::kFailure);
inline constexpr int kExitTableFull = static_cast<int>(ExitStatus::kTableFull);
inline constexpr int kExitNoCatalogue = static_cast<int>(ExitStatus::kNoCatalogue);
inline constexpr int kExitLeftAsItIs = static_cast<int>(ExitStatus::kLeftAsItIs);
inline constexpr int kExitWouldChange = static_cast<int>(ExitStatus::kWouldChange);
inline constexpr int kExitUnknownOption = static_cast<int>(ExitStatus::kUnknownOption);

}  // namespace tavlorn
