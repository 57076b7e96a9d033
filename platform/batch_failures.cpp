/*
 * Collects the failures of a batch operation so that they reach the user as one message instead of
 * one box per item. BatchFailures logs each failure under its topic as it happens, then Report
 * turns the list into a single box. BatchItemPrompts stands in for the prompts while one named
 * item is processed: it records that item's errors in the batch, tagged with the item's name, and
 * forwards questions unchanged.
 */
#include "platform/batch_failures.h"

#include <utility>

#include "platform/log_message.h"
#include "platform/strings.h"

namespace pirn {

namespace {

constexpr const char* kErrorCaption = "Error";

}  // namespace

BatchFailures::BatchFailures(UserPrompts& prompts, std::string topic) : prompts_(prompts), topic_(std::move(topic)) {}

void BatchFailures::ShowError(const std::string& text) { Fail(kErrorCaption, text); }

void BatchFailures::Fail(const std::string& caption, const std::string& text, const std::string& item) {
    // A failure tied to an item is listed as 'item': text; without an item, the text stands alone.
    const std::string listed = item.empty() ? text : FormatString("'%s': %s", item.c_str(), text.c_str());
    failures_.push_back(Failure{caption, text, listed});
    LogMessage(0, topic_, "%s\n", listed.c_str());
}

int BatchFailures::Ask(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) {
    return prompts_.Ask(caption, text, buttons);
}

std::string BatchFailures::ReportText(const std::string& countLine) const {
    if (failures_.empty()) return {};
    // A single failure is shown as its bare text. Several start with countLine, name at most
    // kNamedInBox of them, count the rest as "(n more)" and point to the log topic.
    if (failures_.size() == 1) return failures_.front().text;
    std::string text = countLine;
    for (size_t i = 0; i < failures_.size() && i < kNamedInBox; ++i) text += "\n" + failures_[i].listed;
    if (failures_.size() > kNamedInBox)
        text += FormatString("\n(%d more)", static_cast<int>(failures_.size() - kNamedInBox));
    text += FormatString("\nThe Log Viewer lists them all under \"%s\".", topic_.c_str());
    return text;
}

void BatchFailures::Report(const std::string& countLine) {
    const std::string text = ReportText(countLine);
    if (text.empty()) return;
    // A lone failure keeps its own caption unless it is the generic error caption, in which case
    // the plain error box is used.
    const bool ownCaption = failures_.size() == 1 && failures_.front().caption != kErrorCaption;
    if (ownCaption) prompts_.Ask(failures_.front().caption, text, {"OK"});
    else prompts_.ShowError(text);
}

BatchItemPrompts::BatchItemPrompts(BatchFailures& batch, std::string item) : batch_(batch), item_(std::move(item)) {}

void BatchItemPrompts::ShowError(const std::string& text) { batch_.Fail(kErrorCaption, text, item_); }

int BatchItemPrompts::Ask(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) {
    return batch_.Ask(caption, text, buttons);
}

}  // namespace pirn
