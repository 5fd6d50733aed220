// The script of the stand-in desktop program: one step a line, "verb argument rest-of-line".
//   dialog 108            wait until the dialog of template 108 is up and takes input
//   edit 101 Some text    the whole text of control 101 of that dialog
//   choose 109 DEMODATA   the entry of that text of drop-down 109
//   click 1 | focus 101 | toggle 118 0
//   enter | escape | tab | backtab | help | mnemonic o
//   box 6                 wait for a message box and answer it with button 6 (IDYES); "box"
//                         alone leaves it up
//   folder /path          wait for the folder chooser and choose /path; "folder" alone cancels
//   helptopic             wait for a help topic
//   closed 124            wait until the dialog of template 124 has closed
//   die                   end at once, killed by SIGKILL
//   garbage               send bytes that are no message of ours, then read until the end
//   hold                  read until the host goes
// Before the first step: "noready" ends the program before it answers Hello; "silent" never
// answers it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace standin {

struct Step {
    std::string verb;
    std::string argument;
    std::string rest;
};

std::vector<Step> ReadScript(const std::filesystem::path& file);

}  // namespace standin
