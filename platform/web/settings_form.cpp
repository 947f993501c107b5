// The settings dialog as the page's HTML form: the answer the form gave, taken
// once by the start-up's dialog call.
#include "platform/web/settings_form.h"

namespace platform {
namespace {

// The form's buttons call in from the page, with nothing of the start-up's:
// the answer waits here until the dialog call takes it.
bool answered = false;
bool answerAccepted = false;
SettingsChoices answer;

}  // namespace

namespace web {

void answerSettingsForm(bool accepted, const SettingsChoices& choices) {
    answered = true;
    answerAccepted = accepted;
    answer = choices;
}

}  // namespace web

int runSettingsDialog(const char* const*, int32_t, SettingsChoices& choices) {
    // Without an answer there was no form to show.
    if (!answered) return dialogUnavailable;
    answered = false;
    if (!answerAccepted) return dialogDismissed;
    choices = answer;
    return dialogAccepted;
}

}  // namespace platform
