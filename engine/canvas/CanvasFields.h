#pragma once
// Small helpers for the canvas components' document fields.

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Json.h"

namespace engine::canvas_fields {

// An enumeration's number in a document; outside 0..last it is refused with an error that
// the document loader logs (the field keeps its value).
template <class E>
E Enum(const nlohmann::json& j, int last, const char* what) {
  const int v = JsonAs<int>(j);
  if (v < 0 || v > last) {
    throw std::invalid_argument(std::string(what) + " " + std::to_string(v) + " is none of 0.." + std::to_string(last));
  }
  return static_cast<E>(v);
}

}  // namespace engine::canvas_fields
