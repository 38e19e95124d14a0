#pragma once
// The keys of saved progress in the store. Area and shop keys are set per spot in content.

namespace pt::ProgressKeys {

inline constexpr const char* kMoney = "Money";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kIncome = "Income";
inline constexpr const char* kHandcuff = "Handcuff";
inline constexpr const char* kHireling = "Hireling";
inline constexpr const char* kHirelingSpeed = "HirelingSpeed";
inline constexpr const char* kHirelingCapacity = "HirelingCapacity";
inline constexpr const char* kZoomState = "ZoomState";
// The map the player plays: 2 once he has gone through the portal to the second, else the first.
inline constexpr const char* kMap = "Map";

// What the development restart deletes, in this order; everything else survives it.
inline constexpr const char* kRestartDeletes[] = {"Tutorial", "Speed", "Money", "Judge3", "Judge2",
                                                  "Judge1",   "Land1", "Land2", "Land3"};

}  // namespace pt::ProgressKeys
