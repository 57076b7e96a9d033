#pragma once
// Failures of one command over many items (200 bitmaps exported into a
// folder that refuses writes, a batch of tags deleted): the user is told
// once, at the end, not with a box per item, and the items that can be
// done are done meanwhile. The command passes these prompts to the code it
// runs per item; every error it would have shown goes to the Log Viewer
// under the topic instead, and Report then shows one box. Questions are
// still asked as they come: the command needs their answers.

#include <string>
#include <vector>

#include "platform/user_prompts.h"

namespace pirn {

class BatchFailures : public UserPrompts {
public:
    // How many failures the one box names before "(%d more)".
    static constexpr size_t kNamedInBox = 3;

    BatchFailures(UserPrompts& prompts, std::string topic);

    // An "Error" box's text, kept for the report.
    void ShowError(const std::string& text) override;
    // A failure whose box has a caption of its own; a lone one is shown
    // with it, as it would have been alone. With an item's name, the box
    // of several and the log name it: "'%s': text".
    void Fail(const std::string& caption, const std::string& text, const std::string& item = {});
    int Ask(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override;

    size_t Count() const { return failures_.size(); }

    // The one box's text: a lone failure as it was; several under
    // `countLine` (which says how many failed, of how many), the first few
    // named, and where the Log Viewer lists them all. Empty without
    // failures.
    std::string ReportText(const std::string& countLine) const;
    // Shows that text in a box with "OK" ("Error" for several), when there
    // is any.
    void Report(const std::string& countLine);

private:
    struct Failure {
        std::string caption;
        std::string text;    // shown alone
        std::string listed;  // in the box of several and the log
    };
    UserPrompts& prompts_;
    std::string topic_;
    std::vector<Failure> failures_;
};

// The prompts for one item of a batch whose messages do not name it (a tag
// that could not be loaded): its errors go to the batch under the item's
// name. Questions go on to the batch's prompts.
class BatchItemPrompts : public UserPrompts {
public:
    BatchItemPrompts(BatchFailures& batch, std::string item);
    void ShowError(const std::string& text) override;
    int Ask(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override;

private:
    BatchFailures& batch_;
    std::string item_;
};

}  // namespace pirn
