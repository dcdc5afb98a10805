#pragma once

#include <QString>

#include <string_view>

namespace zantor::app {

// The window's title, which is also the name of the application and its tray icon's tip.
inline constexpr std::string_view kWindowTitle = "ZANTOR";

// The project's page (its README), opened by the main page's web-site hot spot.
inline constexpr std::string_view kWebSiteAddress = "https://github.com/zantor/zantor#readme";

inline constexpr std::string_view kExchangeFileSuffix = "ini";

// A text the window shows in the interface language.
struct UiText {
    std::string_view english, korean;
    std::string_view of(int language) const { return language == 0 ? korean : english; }
};

// The filters of the file dialogs, and the name an export proposes (%1: the profile's number).
// The suffix is added to a name typed without one.
inline constexpr UiText kExchangeFileFilter{"Profiles (*.ini);;All files (*)",
                                            "프로필 (*.ini);;모든 파일 (*)"};
inline constexpr UiText kExportFileName{"ZANTOR profile %1.ini", "ZANTOR 프로필 %1.ini"};
inline constexpr UiText kMacroFileFilter{"Macros (*.dat);;All files (*)",
                                         "매크로 (*.dat);;모든 파일 (*)"};

// The tray: the line of the tip that names the mouse (%1: serial and node), and the submenu that
// chooses one of several.
inline constexpr UiText kMouseTip{"Mouse: %1", "마우스: %1"};
inline constexpr UiText kMouseMenu{"Mouse", "마우스"};

// A click on a notice shows the window: the default action's name, for servers that show it.
inline constexpr UiText kShowWindowAction{"Show Window", "창 표시"};

inline constexpr UiText kPlugInMouse{"Please plug-in【ZANTOR】USB Mouse",
                                     "USB 마우스를 연결하십시오.ZANTOR"};
inline constexpr UiText kMouseRefusedSettings{"The mouse did not take the settings.",
                                              "마우스가 설정을 받지 못했습니다."};
inline constexpr UiText kOtherMouseRefusedSettings{"Another mouse did not take the settings.",
                                                   "다른 마우스가 설정을 받지 못했습니다."};
inline constexpr UiText kSaveFailed{"The configuration could not be saved.",
                                    "설정을 저장하지 못했습니다."};
inline constexpr UiText kPushedNotSaved{
    "The mouse has the new settings, but they could not be saved.",
    "마우스에는 새 설정이 적용되었지만 저장하지 못했습니다."};
inline constexpr UiText kLanguageSaveFailed{"The language could not be saved.",
                                            "언어를 저장하지 못했습니다."};
inline constexpr UiText kExportFailed{"The configuration could not be exported.",
                                      "설정을 내보내지 못했습니다."};
inline constexpr UiText kImportFailed{"The file was not imported; nothing changed.",
                                      "파일을 가져오지 않았습니다. 아무것도 바꾸지 않았습니다."};
inline constexpr UiText kSkinMissing{"The skin's layout files are missing.",
                                     "스킨 레이아웃 파일이 없습니다."};
inline constexpr UiText kHostButtonsElsewhere{
    "Another program of yours (zantorctl listen) already carries out the mouse's host-side "
    "buttons: media keys, macros and program launchers. This window leaves them to it.",
    "다른 프로그램(zantorctl listen)이 이미 마우스의 호스트 측 버튼(미디어 키, 매크로, "
    "프로그램 실행)을 처리하고 있습니다. 이 창은 그 기능을 그 프로그램에 맡깁니다."};

// Said once when the window goes away where neither a tray nor minimising leaves a way back.
inline constexpr UiText kRunningWithoutWindow{
    "ZANTOR keeps running without a window, as there is no tray. Start ZANTOR again (or click "
    "here) to show it.",
    "트레이가 없어 ZANTOR가 창 없이 계속 실행됩니다. 창을 다시 보려면 ZANTOR를 다시 "
    "실행하거나 여기를 누르십시오."};

// The notice of a push that left desktop settings unset; the lines saying which, and why, follow.
inline constexpr UiText kDesktopSettingsNotSet{
    "The desktop did not get every mouse setting:",
    "데스크톱에 일부 마우스 설정을 적용하지 못했습니다:"};

inline constexpr UiText kKeyboardBusy{
    "Another program holds the keyboard; the recording did not start.",
    "다른 프로그램이 키보드를 잡고 있어 녹화를 시작하지 못했습니다."};
inline constexpr UiText kRecordingFull{
    "The macro is full: the recording stopped at 216 events and the keyboard is free again.",
    "매크로가 가득 찼습니다. 이벤트 216개에서 녹화를 멈추고 키보드를 놓았습니다."};
// What the event list's keys do, told to screen readers with the list.
inline constexpr UiText kEventListKeys{
    "Menu key or Shift+F10: insert a mouse button, modify the delay, delete. Ctrl+A: modify the "
    "delay.",
    "메뉴 키 또는 Shift+F10: 마우스 버튼 삽입, 지연 편집, 삭제. Ctrl+A: 지연 편집."};
// A save's button for a moment after it succeeded, shown and spoken.
inline constexpr UiText kSavedNote{"Saved", "저장됨"};
// The event list's hint while a recording runs: only what works then.
inline constexpr UiText kEventListRecording{
    "Recording: every key is recorded, Tab and Space too. Hold Escape for one second to stop.",
    "녹화 중: Tab과 Space를 포함해 모든 키가 녹화됩니다. 멈추려면 Esc를 1초 동안 누르십시오."};
// What the event list says as a recording ends, and how it ended; %1 is the macro's events.
inline constexpr UiText kRecordingEndedByEscape{"Recording ended: Escape held. %1 events.",
                                                "녹화 끝: Esc를 길게 눌렀습니다. 이벤트 %1개."};
inline constexpr UiText kRecordingEndedByButton{"Recording ended by the Record button. %1 events.",
                                                "녹화 버튼으로 녹화를 멈췄습니다. 이벤트 %1개."};
inline constexpr UiText kRecordingEndedFull{"Recording ended: the macro is full. %1 events.",
                                            "녹화 끝: 매크로가 가득 찼습니다. 이벤트 %1개."};
inline constexpr UiText kRecordingEnded{"Recording ended. %1 events.", "녹화 끝. 이벤트 %1개."};
inline constexpr UiText kNoBrowser{"No web browser opened the project's page.",
                                   "웹 브라우저가 프로젝트 페이지를 열지 못했습니다."};
inline constexpr UiText kConfigNotLoaded{
    "The configuration could not be loaded; the window keeps its settings.",
    "설정을 불러오지 못했습니다. 현재 설정을 유지합니다."};
// Before the configuration is read, so in English: the detail names the folder and its owner.
inline constexpr UiText kDataFolderRefused{"The data folder belongs to another user.",
                                           "데이터 폴더가 다른 사용자의 것입니다."};
inline constexpr UiText kConfigUnreadable{
    "The configuration file could not be read; nothing was sent to the mouse.",
    "설정 파일을 읽지 못했습니다. 마우스에 아무것도 보내지 않았습니다."};
inline constexpr UiText kUnreadNotSent{
    "The configuration file could not be read, so these are not your settings; nothing was sent "
    "or saved. Choose a configuration once the file can be read.",
    "설정 파일을 읽지 못해 이 설정은 저장된 설정이 아닙니다. 아무것도 보내거나 저장하지 "
    "않았습니다. 파일을 읽을 수 있게 되면 설정을 다시 선택하십시오."};
inline constexpr UiText kMacrosNotImported{"The macros could not be imported.",
                                           "매크로를 가져오지 못했습니다."};
inline constexpr UiText kMacrosNotSaved{"The macros could not be saved.",
                                        "매크로를 저장하지 못했습니다."};

inline constexpr std::string_view kMacroFileSuffix = "dat";

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace zantor::app
