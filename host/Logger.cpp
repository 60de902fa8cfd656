/*
 * Keeps a ready-made prefix that is rebuilt at each change of context, so a log call only has to
 * join two strings.
 */
#include "host/Logger.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/routine/Unhandled.h"

namespace Lumo {

Logger::Logger(std::string context) : context_(std::move(context)) { BuildPrefix(); }

void Logger::BuildPrefix() {
  prefix_ = "[" + context_ + "] ";
  if (extraContexts_ && !extraContexts_->empty()) {
    for (size_t i = 0; i < extraContexts_->size(); ++i) {
      if (i) prefix_ += ' ';
      prefix_ += (*extraContexts_)[i];
    }
    // Closes the list with a blank: context "Loader" with extras "a" and "b" gives "[Loader] a b
    // ".
    prefix_ += ' ';
  }
}

void Logger::AddContext(const std::string& context) {
  if (!extraContexts_) extraContexts_.emplace();
  // A word already present is not added twice, so one RemoveContext is enough to drop it.
  if (std::find(extraContexts_->begin(), extraContexts_->end(), context) == extraContexts_->end()) {
    extraContexts_->push_back(context);
  }
  BuildPrefix();
}

// Replaces the whole list of extra words with this one; the base context stays.
void Logger::ModifyContext(const std::string& context) {
  extraContexts_ = std::vector<std::string>{context};
  BuildPrefix();
}

void Logger::RemoveContext(const std::string& context) {
  if (!extraContexts_ || extraContexts_->empty()) return;
  std::erase(*extraContexts_, context);
  BuildPrefix();
}

void Logger::Log(std::string_view val) const { engine::Log::Info(prefix_ + std::string(val)); }
void Logger::Warning(std::string_view val) const { engine::Log::Warning(prefix_ + std::string(val)); }

void Logger::Error(std::string_view val) const {
  // The prefix goes out on its own line because the error line carries the bare text.
  engine::Log::Info(prefix_ + " Exception:");
  engine::Log::Error(val);
}
void Logger::Error(const std::exception& val) const { Error(std::string_view(val.what())); }
void Logger::Error(std::exception_ptr val) const { Error(engine::DescribeException(val)); }

}  // namespace Lumo
