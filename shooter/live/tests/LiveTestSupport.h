#pragma once
// What the live-room tests share: the Python reference (tests/reference/live_reference.py),
// hex texts and a configuration store over the shipped tables.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/TestSupport.h"
#include "shooter/core/tests/CoreTestSupport.h"  // Hex, FromHex, Pattern
#include "shooter/live/records/SocketPayloads.h"

namespace XGame::testing {

// Runs the operations through the Python reference; one result per operation.
nlohmann::json PythonReference(const nlohmann::json& ops);

// A state frame of `enemies` enemies, each with its own id, position, scale and hit points.
ReqFrameSync StateFrame(int enemies);

// The configuration store built over the shipped tables and a fresh persistent data folder,
// for as long as it lives.
class ShippedTables {
 public:
  ShippedTables();
  ~ShippedTables();

 private:
  std::filesystem::path folder_;
};

}  // namespace XGame::testing
