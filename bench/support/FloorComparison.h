// FloorComparison: times an operation and its floor in alternation, batch by batch, so that both
// see the same machine state (caches, frequency, the load of other processes), and reports the
// operation's time as the benchmark's time with the floor beside it.
//
// The floor of an operation is the unavoidable part of the same work, done in the same binary:
// the allocations the design requires and one pass over the data. The ratio "x_floor" is the
// operation's time over its floor's.
//
// Short operations are timed in batches, so that the clock's own cost stays small beside them.
//
// A benchmark may time a second, lower floor in the same alternation (TimeOtherFloor, named by
// OtherFloorIs): its ratio is reported as "x_<name>".
//
// For the scaling figures, a benchmark may also time the same operation and floor at a small
// reference size in the same alternation (TimeReference): "scale" is the cost per item here over
// the cost per item at the reference size, and "floor_scale" the same for the floor. Measured
// side by side, they stay steady on a machine whose speed drifts between benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace aibench {

class FloorComparison {
 public:
  // `batch`: how many operations (and as many floors) each timed stretch holds.
  FloorComparison(benchmark::State& state, std::int64_t batch)
      : state_(state), batch_(batch < 1 ? 1 : batch) {}

  // Batch sizes that put about `itemsPerStretch` items into one timed stretch.
  static std::int64_t BatchFor(std::int64_t itemsPerOperation, std::int64_t itemsPerStretch) {
    return itemsPerOperation >= itemsPerStretch ? 1 : itemsPerStretch / itemsPerOperation;
  }

  bool KeepRunning() { return state_.KeepRunningBatch(batch_); }
  std::int64_t batch() const { return batch_; }

  // Runs the operation `batch` times and counts the time as the benchmark's.
  template <typename Operation>
  void TimeOperation(Operation&& operation) {
    AddOperationSeconds(TimeBatch(operation));
  }

  // Runs the floor `batch` times.
  template <typename Floor>
  void TimeFloor(Floor&& floor) {
    AddFloorSeconds(TimeBatch(floor));
  }

  // The second floor, timed like the first; `name` names its counters.
  void OtherFloorIs(const std::string& name) { otherFloorName_ = name; }
  template <typename Floor>
  void TimeOtherFloor(Floor&& floor) {
    otherFloorSeconds_ += TimeBatch(floor);
    otherFloors_ += batch_;
  }

  // For work that needs untimed preparation before each run: the caller times one stretch of
  // `batch` runs itself (Seconds) and adds it here.
  void AddOperationSeconds(double seconds) {
    state_.SetIterationTime(seconds);
    operationSeconds_ += seconds;
    operations_ += batch_;
  }
  void AddFloorSeconds(double seconds) {
    floorSeconds_ += seconds;
    floors_ += batch_;
  }

  // Runs `batch` operations and as many floors at the reference size.
  template <typename Operation, typename Floor>
  void TimeReference(std::int64_t batch, Operation&& operation, Floor&& floor) {
    referenceSeconds_ += TimeRuns(batch, operation);
    referenceFloorSeconds_ += TimeRuns(batch, floor);
    references_ += batch;
  }

  template <typename Work>
  static double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
  }

  // How many operations (floors) ran per second of their own time, so far.
  double OperationsPerSecond() const {
    return operationSeconds_ > 0 ? static_cast<double>(operations_) / operationSeconds_ : 0;
  }
  double FloorsPerSecond() const {
    return floorSeconds_ > 0 ? static_cast<double>(floors_) / floorSeconds_ : 0;
  }

  // Sets the counters: "floor_us" (the floor's time per operation), "x_floor", and, when an
  // operation handles several items, "ns/<item>" (the operation's time per item). With a
  // reference of `referenceItems` items per operation, also "scale" and "floor_scale".
  void Report(double itemsPerOperation = 0, const std::string& item = std::string(),
              double referenceItems = 0) {
    if (operations_ == 0 || floors_ == 0) return;
    const double operationSeconds = operationSeconds_ / static_cast<double>(operations_);
    const double floorSeconds = floorSeconds_ / static_cast<double>(floors_);
    state_.counters["floor_us"] = floorSeconds * 1e6;
    state_.counters["x_floor"] = Ratio(operationSeconds, floorSeconds);
    if (otherFloors_ > 0) {
      const double otherSeconds = otherFloorSeconds_ / static_cast<double>(otherFloors_);
      state_.counters["x_" + otherFloorName_] = Ratio(operationSeconds, otherSeconds);
    }
    if (itemsPerOperation <= 0 || item.empty()) return;
    state_.counters["ns/" + item] = operationSeconds * 1e9 / itemsPerOperation;
    if (references_ == 0 || referenceItems <= 0) return;
    const double perReference = static_cast<double>(references_) * referenceItems;
    state_.counters["scale"] =
        Ratio(operationSeconds / itemsPerOperation, referenceSeconds_ / perReference);
    state_.counters["floor_scale"] =
        Ratio(floorSeconds / itemsPerOperation, referenceFloorSeconds_ / perReference);
  }

 private:
  static double Ratio(double over, double under) { return under > 0 ? over / under : 0; }

  template <typename Work>
  static double TimeRuns(std::int64_t runs, Work& work) {
    return Seconds([&] {
      for (std::int64_t i = 0; i < runs; ++i) work();
    });
  }

  template <typename Work>
  double TimeBatch(Work& work) {
    return TimeRuns(batch_, work);
  }

  benchmark::State& state_;
  std::int64_t batch_;
  double operationSeconds_ = 0;
  double floorSeconds_ = 0;
  std::int64_t operations_ = 0;
  std::int64_t floors_ = 0;
  std::string otherFloorName_ = "other_floor";
  double otherFloorSeconds_ = 0;
  std::int64_t otherFloors_ = 0;
  double referenceSeconds_ = 0;
  double referenceFloorSeconds_ = 0;
  std::int64_t references_ = 0;
};

}  // namespace aibench
