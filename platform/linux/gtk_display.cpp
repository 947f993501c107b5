// GTK's display connection and modal loop.
#include "platform/linux/gtk_display.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "platform/linux/termination.h"

namespace platform {

bool gtkDisplayReady() {
    // GTK must not switch the process to the user's locale: the show formats and
    // parses numbers with "." everywhere.
    static const bool opened = [] {
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return opened;
}

void runGtkModalLoop() {
    // A box waits for a button; the session's request to end must not wait for it.
    termination::install();
    if (termination::requested()) termination::endNow();
    const guint watch = g_unix_fd_add(
        termination::wakeDescriptor(), G_IO_IN,
        [](gint, GIOCondition, gpointer) -> gboolean { termination::endNow(); }, nullptr);
    gtk_main();
    g_source_remove(watch);
}

void drainGtkEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace platform
