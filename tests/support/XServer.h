#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A private X server (Xvfb) for one test program, on a display number that no other server uses,
// with the desktop gestures a test needs: the primary selection and the clipboard (through
// xclip) and keys and pointer events sent through the XTest extension (through xdotool).
//
//   TXServer X;
//   if (!X.Running()) GTEST_SKIP() << X.Reason();
//   X.SetPrimary("Good morning");
//   X.Key("ctrl+alt+e");
//
// Programs started by the test reach it with DISPLAY=X.Display(). The server and every helper
// it served end with the object.
class TXServer
{
public:
    TXServer();
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    bool Running() const { return FPid > 0; }
    // Why the server did not start, for the skip message.
    const std::string& Reason() const { return FReason; }
    // ":<number>", the value for DISPLAY.
    const std::string& Display() const { return FDisplay; }

    // Owns the selection with Text (empty text included) until another client takes it;
    // returns once the server hands the selection out.
    bool SetPrimary(const std::string& Text) { return SetSelection("primary", Text); }
    bool SetClipboard(const std::string& Text) { return SetSelection("clipboard", Text); }
    // The selection's text; empty when nobody owns it. The owner must answer while this waits,
    // so a selection that this test process owns is read through its own clipboard instead.
    std::string Primary() const { return GetSelection("primary"); }
    std::string Clipboard() const { return GetSelection("clipboard"); }

    // Presses and releases a key combination as xdotool names it ("ctrl+alt+e", "Escape").
    bool Key(const std::string& Combination) { return Xdotool({"key", Combination}); }
    bool MovePointer(int X, int Y) { return Xdotool({"mousemove", std::to_string(X), std::to_string(Y)}); }
    bool PressButton(int Button = 1) { return Xdotool({"mousedown", std::to_string(Button)}); }
    bool ReleaseButton(int Button = 1) { return Xdotool({"mouseup", std::to_string(Button)}); }
    bool Click(int Button = 1) { return Xdotool({"click", std::to_string(Button)}); }
    // Any other xdotool command; true when it ended with exit code 0.
    bool Xdotool(const std::vector<std::string>& Arguments) const;

    // Runs a program with DISPLAY set to this server, feeding it Input; returns its exit code
    // (-1 when it could not run) and, when Output is given, what it wrote to standard output.
    int Run(const std::vector<std::string>& Command, const std::string& Input = std::string(),
            std::string* Output = nullptr) const;

private:
    bool SetSelection(const std::string& Selection, const std::string& Text);
    std::string GetSelection(const std::string& Selection) const;

    pid_t FPid = -1;
    std::string FDisplay;
    std::string FReason;
};

// The server of a test program built with the X11 test main (test files named *X11Test.cpp):
// started before the QApplication, which then runs on it through the xcb platform. Null while
// the tests are only listed; not running (see Reason) where Xvfb cannot start.
TXServer* TestXServer();

// Skips the current test, with the reason, when the test program has no X server.
#define SKIP_WITHOUT_X_SERVER()                                                              \
    do {                                                                                     \
        if (!TestXServer() || !TestXServer()->Running())                                     \
            GTEST_SKIP() << (TestXServer() ? TestXServer()->Reason() : std::string("no X server")); \
    } while (false)
