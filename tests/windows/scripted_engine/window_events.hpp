#pragma once

#include <windows.h>

#include <nlohmann/json.hpp>

namespace scripted {

// The script's events that act on the program's window as its user would, through the desktop
// rather than the engine:
//
//   {"event": "menu-bar"}                      writes down the window's menu bar and its client
//                                              and outer sizes
//   {"event": "choose", "text": TEXT}          chooses the bar's item shown as TEXT (at any
//                                              depth), as a click on it would
//   {"event": "popup-keys", "keys": [VK...]}   waits for a pop-up menu to show, writes down its
//                                              items, then presses the keys in it
//   {"event": "press", "keys": [VK...]}        presses the keys in the window now, or in the
//                                              menu the window has open
//   {"event": "watch-keys"}                    from now on keeps the keys the window's thread
//                                              is given, and whether Ctrl was down with each
//   {"event": "keys-seen", "count": N}         waits for N keys kept, then writes them down
//   {"event": "tray-icons"}                    writes down how many icons the notification
//                                              area shows (Wine's own, as no desktop runs)
//   {"event": "tray-click", "button": B}       clicks the first of them with B ("left",
//                                              "middle" or "right")
//   {"event": "dialog", "press": TEXT}         waits for a dialog box of the program to show,
//                                              writes down its title, its texts, its default
//                                              button and how many dialog boxes are open, then
//                                              presses its button TEXT (of the one in front);
//                                              with no TEXT, closes it unanswered
//   {"event": "taskbar-restart"}               as Explorer starting again: takes the program's
//                                              icons out of the area, and tells the program
//                                              that the taskbar is there
//
// What each writes down is its answer; null for an event of another kind.
nlohmann::json play_window_event(const nlohmann::json& event, HWND window);

// Whether the event must wait before it plays: a pop-up menu not yet shown, keys not yet seen.
bool window_event_waits(const nlohmann::json& event);

}  // namespace scripted
