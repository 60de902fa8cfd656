// Text formatting with patterns and values from outside (text tables, server texts): the
// engine's composite formatting, value and date texts and exact date parsing, and the text
// tables' own pattern formatting.
//
// Input: lines in the form of engine/text/tests/reference/format_cases.tsv: a kind ("format",
// "value", "date", "parse"), the pattern, then the arguments ("i:42", "d:2.5", "s:text",
// "t:2024-03-05T07:08:09.000", ...), separated by tabs.
#include <charconv>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "fuzz/FuzzInput.h"
#include "shooter/config/economy/TextTables.h"

namespace text = engine::text;

namespace {

template <class T>
T Number(std::string_view v) {
  T out{};
  std::from_chars(v.data(), v.data() + v.size(), out);
  return out;
}

text::FormatArg Arg(std::string_view a) {
  if (a.size() < 2 || a[1] != ':') return text::FormatArg(std::string(a));
  std::string_view v = a.substr(2);
  switch (a[0]) {
    case 'i': return Number<int>(v);
    case 'l': return Number<long long>(v);
    case 'u': return Number<unsigned>(v);
    case 'd': return Number<double>(v);
    case 'f': return Number<float>(v);
    case 'b': return v == "true" || v == "True";
    case 't': {
      auto t = text::ParseDateExact(v, "yyyy-MM-ddTHH:mm:ss.fff");
      return t ? text::FormatArg(*t) : text::FormatArg(text::DateTime{});
    }
    case 'n': return nullptr;
    default: return std::string(v);
  }
}

void Format(std::string_view pattern, const std::vector<text::FormatArg>& a) {
  switch (a.size()) {
    case 0: text::TryFormatList(pattern, {}); break;
    case 1: text::TryFormatList(pattern, {a[0]}); break;
    case 2: text::TryFormatList(pattern, {a[0], a[1]}); break;
    case 3: text::TryFormatList(pattern, {a[0], a[1], a[2]}); break;
    default: text::TryFormatList(pattern, {a[0], a[1], a[2], a[3]}); break;
  }
}

void Case(std::string_view line) {
  std::vector<std::string_view> fields = fuzz::Split(line, '\t');
  if (fields.size() < 2) return;
  const std::string_view kind = fields[0], pattern = fields[1];
  std::vector<text::FormatArg> args;
  std::vector<std::string> texts;
  for (std::size_t i = 2; i < fields.size(); ++i) {
    args.push_back(Arg(fields[i]));
    texts.emplace_back(fields[i].size() > 2 && fields[i][1] == ':' ? fields[i].substr(2) : fields[i]);
  }
  if (kind == "format") {
    Format(pattern, args);
    XGame::TextTables::Format(pattern, texts);
  } else if (kind == "value") {
    text::TryToText(args.empty() ? text::FormatArg() : args[0], pattern);
  } else if (kind == "date") {
    text::DateTime t;
    if (const auto* given = args.empty() ? nullptr : std::get_if<text::DateTime>(&args[0].value())) t = *given;
    text::FormatDate(t, pattern);
  } else if (kind == "parse") {
    text::ParseDateExact(texts.empty() ? std::string_view() : std::string_view(texts[0]), pattern);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetStderrSink(false), true);
  (void)quiet;
  for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) Case(line);
  return 0;
}
