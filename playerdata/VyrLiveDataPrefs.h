#pragma once
// The save and load functions that keep a live data in the preferences store under its name.
// Usage:
//   using Prefs = VyrLiveDataPrefs;
//   VyrLiveData<std::int64_t> coins{"Coins", Prefs::Int64TextSave(), Prefs::Int64TextLoad("10")};
//   VyrLiveData<int> hearts{"Hearts", Prefs::Int32Save(), Prefs::Int32Load(2)};
// 64-bit values are stored as text entries, in plain decimal ("-42": no grouping, no leading zeros), because
// the store's integer entries are 32-bit; 32-bit values as integer entries. A stored text that is not a
// signed 64-bit decimal number is not fatal: one warning line names the key, the load yields the default,
// and the entry stays as it is until the next Set overwrites it. The store is the current runtime's.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "playerdata/VyrLiveData.h"

class VyrLiveDataPrefs {
  public:
    static VyrLiveData<std::int64_t>::SaveFunction Int64TextSave();
    // `defaultText` is parsed when the key is absent; it must itself be a decimal number.
    static VyrLiveData<std::int64_t>::GetFunction Int64TextLoad(std::string defaultText);
    static VyrLiveData<int>::SaveFunction Int32Save();
    static VyrLiveData<int>::GetFunction Int32Load(int defaultValue);

    // The whole text as a signed 64-bit decimal number: blanks (space, tab to carriage return) around an
    // optional sign and at least one digit, nothing else; nullopt when it is not one or lies outside the
    // range.
    static std::optional<std::int64_t> ParseInt64(std::string_view text);
};
