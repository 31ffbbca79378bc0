/*
 * Prints each message as a line and remembers that one appeared.
 */
#include "cli/console_host.h"

void CConsoleHost::MessageBox(const std::string& text) {
    m_err << text << '\n';
    m_err.flush();
    m_messageShown = true;
}
