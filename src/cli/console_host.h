// The document's host when there is no window: a message box becomes its text
// and a newline on the error stream, nothing else has anything to show, and
// there is no dialog to run and no pane to size.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "framework/null_host.h"

class CConsoleHost final : public CNullHost {
   public:
    explicit CConsoleHost(std::ostream& err) : m_err(err) {}

    void MessageBox(const std::string& text) override;

    // Whether any message has been shown, so a refusal without one can still
    // be reported.
    bool MessageShown() const { return m_messageShown; }

   private:
    std::ostream& m_err;
    bool m_messageShown = false;
};
