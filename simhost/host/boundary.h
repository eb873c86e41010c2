// The C entry points the host hands the module (service records, control
// records, drawing accesses). The module may be built without exceptions,
// so no entry may let one out: each is guarded<function, log>, which runs
// the function and turns an exception (std::bad_alloc included) into a
// fault appended to log() and a zero result: none, 0, or nothing.
//
// Function pointer types in the C records cannot say noexcept, so a table
// holds guarded entries by convention; boundary_test calls every entry of
// every record when no host is active.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace simhost {

using FaultLog = std::vector<std::string> &(*)() noexcept;

// Faults caught where no host lives to hold them.
std::vector<std::string> &faultsWithoutHost() noexcept;

// Appends a fault to log; drops it when even that cannot be done.
void recordFault(std::vector<std::string> &log, std::string_view what) noexcept;

template <auto Entry, FaultLog Log>
struct Guard;

template <typename Result, typename... Args, Result (*Entry)(Args...), FaultLog Log>
struct Guard<Entry, Log> {
  static Result call(Args... args) noexcept {
    try {
      return Entry(args...);
    } catch (const std::exception &error) {
      recordFault(Log(), error.what());
    } catch (...) {
      recordFault(Log(), "an exception of unknown type");
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
  }
};

template <auto Entry, FaultLog Log>
inline constexpr auto guarded = &Guard<Entry, Log>::call;

}  // namespace simhost
