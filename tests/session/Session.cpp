/*
 * Keeps a session as a text file with one JSON object per line and records new steps into one.
 * Save writes a head line with the session's name and then a line per step; Load reads them back
 * in that order and throws when the file or a protobuf type is not found. Recorder gathers steps
 * through Add, which its other methods call with the format filled in.
 */
#include "tests/session/Session.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "engine/core/Json.h"
#include "engine/text/Base64.h"

namespace trevik::session {

// These names are written to saved files and compared by Load, so changing one makes older files
// lose that kind.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Answer: return "answer";
    case Kind::Push: return "push";
    case Kind::Host: return "host";
    case Kind::Picture: return "picture";
    case Kind::Load: return "load";
    case Kind::Action: return "action";
  }
  return "?";
}

std::string Session::NameOf(std::size_t index) const {
  if (index >= steps.size()) return "step " + std::to_string(index) + " (past the end)";
  const Step& s = steps[index];
  return "step " + std::to_string(index) + " (" + KindName(s.kind) + " " + s.route + ")";
}

std::size_t Session::Messages() const {
  std::size_t n = 0;
  for (const Step& s : steps) n += s.IsMessage();
  return n;
}

void Session::Save(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  nlohmann::json head = {{"session", name}};
  out << engine::WriteJson(head) << '\n';
  for (const Step& s : steps) {
    nlohmann::json line = {{"kind", KindName(s.kind)}, {"route", s.route}, {"at", s.at}};
    if (s.format == Format::Protobuf) {
      // The wire bytes do not say which message they are, so Load needs the type's full name to
      // find the descriptor again.
      line["type"] = s.type ? s.type->full_name() : "";
      // Base64, because a JSON string must be valid UTF-8 and wire bytes need not be.
      line["bytes"] = engine::text::Base64Encode(
          {reinterpret_cast<const std::uint8_t*>(s.payload.data()), s.payload.size()});
    } else if (s.format == Format::Json && s.IsMessage()) {
      line["text"] = s.payload;
    }
    out << engine::WriteJson(line) << '\n';
  }
}

Session Session::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  Session session;
  std::string text;
  bool first = true;
  while (std::getline(in, text)) {
    if (text.empty()) continue;
    const nlohmann::json line = engine::ParseJsonOrThrow(text);
    // The first line that is not empty is taken as the head, not as a step.
    if (first) {
      session.name = line.value("session", "");
      first = false;
      continue;
    }
    Step s;
    const std::string kind = line.value("kind", "");
    for (Kind k : {Kind::Answer, Kind::Push, Kind::Host, Kind::Picture, Kind::Load, Kind::Action})
      if (kind == KindName(k)) s.kind = k;
    s.route = line.value("route", "");
    s.at = line.value("at", std::int64_t{0});
    // The format is not saved as such: "bytes" marks protobuf, and without it the step's kind
    // decides.
    if (line.contains("bytes")) {
      s.format = Format::Protobuf;
      s.payload = engine::text::DecodeBase64(line.at("bytes").get<std::string>());
      // Finds only types compiled into the program; the pool owns the descriptor, so the step just
      // points to it.
      s.type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(line.value("type", ""));
      if (!s.type) throw std::runtime_error("no generated protobuf type " + line.value("type", ""));
    } else if (s.IsMessage()) {
      s.format = Format::Json;
      s.payload = line.value("text", "");
    } else {
      s.format = Format::None;
    }
    session.steps.push_back(std::move(s));
  }
  return session;
}

Recorder::Recorder(std::string name, std::function<std::int64_t()> clock) : clock_(std::move(clock)) {
  session_.name = std::move(name);
}

void Recorder::Add(Step step) {
  // A time of 0 counts as not given; another value set by the caller is kept.
  if (step.at == 0) step.at = Now();
  session_.steps.push_back(std::move(step));
}

void Recorder::Json(Kind kind, std::string route, std::string text) {
  Add({.kind = kind, .route = std::move(route), .payload = std::move(text), .format = Format::Json});
}

// Serialized at once, so later changes to message do not reach the session. The descriptor is held
// by pointer and must outlive it.
void Recorder::Protobuf(Kind kind, std::string route, const google::protobuf::Message& message) {
  Add({.kind = kind,
       .route = std::move(route),
       .payload = message.SerializeAsString(),
       .format = Format::Protobuf,
       .type = message.GetDescriptor()});
}

void Recorder::Act(std::string name) {
  Add({.kind = Kind::Action, .route = std::move(name), .format = Format::None});
}

}  // namespace trevik::session
