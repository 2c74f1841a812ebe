/*
 * Reads an API key from standard input and stores it only after every check has passed. The key is
 * read through HiddenInput, which turns echo off on a terminal for the length of the read. It is
 * then checked for its form, for a usable service address, for a writable keyring and against the
 * service's model list, in that order. Only after those checks are the stored keys loaded and the
 * new key saved. Any failure ends the command with status 1 and a message that never contains the
 * key.
 */
#include "cli/SetKeyCommand.h"

#include "base/ConsoleSink.h"
#include "cli/CliOutput.h"
#include "llm/ChatServiceClient.h"
#include "pipeline/CoreServices.h"
#include "settings/APIKeyFormat.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"

#include <cstdio>
#include <QCoreApplication>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace brevora::cli {

namespace {

// Turns the terminal's echo off for as long as it lives, when standard input is a terminal.
class HiddenInput
{
public:
    HiddenInput()
    {
        // Off a terminal, or when the terminal's settings cannot be read, nothing changes and no
        // prompt is shown.
        if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &m_saved) != 0) {
            return;
        }
        termios hidden = m_saved;
        // Only echo is cleared; line input stays as it was, so the key is still read up to Enter.
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input that was typed before the prompt appeared.
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0;
        // The prompt goes to standard error, and only when echo is really off.
        if (m_active) {
            ConsoleSink::write(ConsoleSink::Channel::error,
                               QCoreApplication::translate("SetKeyCommand", "API key: "));
        }
    }
    ~HiddenInput()
    {
        if (m_active) {
            // Restores the saved settings; the newline stands in for the Enter that was not
            // echoed.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
            ConsoleSink::write(ConsoleSink::Channel::error, QStringLiteral("\n"));
        }
    }
    // A copy would restore the terminal a second time.
    HiddenInput(const HiddenInput &) = delete;
    HiddenInput &operator=(const HiddenInput &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

QString readKeyLine()
{
    // Lives for the whole read, so echo comes back only after the line is in.
    const HiddenInput hidden;
    std::string line;
    int character = 0;
    // Stops at a newline or at end of input; the newline is not kept.
    while ((character = std::fgetc(stdin)) != EOF && character != '\n') {
        line.push_back(static_cast<char>(character));
    }
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

} // namespace

QCoro::Task<int> setKey(CoreServices &core)
{
    // A key that is not of the expected form fails before anything is sent or stored.
    const Result<QString> typed = APIKeyFormat::fromTyped(readKeyLine());
    if (!typed) {
        printError(QCoreApplication::translate("SetKeyCommand", "the key was not stored: %1")
                       .arg(typed.error().description));
        co_return 1;
    }
    const QString &key = typed.value();
    // The key goes to the service only when it can be stored afterwards and only to the address the
    // user chose.
    const Result<QUrl> address = core.settings().openAIBaseAddress();
    if (!address) {
        printError(
            QCoreApplication::translate("SetKeyCommand", "the key was not stored and not sent anywhere: %1")
                .arg(address.error().description));
        co_return 1;
    }
    if (const Status<> writable = co_await APIKeyManager::checkKeyringWritable(); !writable) {
        printError(
            QCoreApplication::translate("SetKeyCommand", "the key was not stored and not sent anywhere: %1")
                .arg(writable.error().description));
        co_return 1;
    }
    ChatServiceClient client(key, address);
    const Status<> checked = co_await client.listModels();
    if (!checked) {
        printError(QCoreApplication::translate("SetKeyCommand",
                                               "the key was not stored: the service did not accept it: %1")
                       .arg(checked.error().description));
        co_return 1;
    }
    APIKeyManager &keys = core.keys();
    // The stored keys are loaded only now, after the service has accepted the new key.
    co_await keys.whenLoaded();
    // A failure to save after the service accepted the key gets its own message.
    if (!co_await keys.saveAPIKey(key)) {
        printError(QCoreApplication::translate("SetKeyCommand",
                                               "the key was accepted but the keychain could not store it"));
        co_return 1;
    }
    printLine(
        QCoreApplication::translate("SetKeyCommand", "The key was accepted and stored in the keychain."));
    co_return 0;
}

} // namespace brevora::cli
