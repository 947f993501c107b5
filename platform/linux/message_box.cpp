// Message boxes through GTK, which draws with the desktop's own fonts.
#include "platform/message_box.h"

#include <gtk/gtk.h>

#include "platform/linux/gtk_display.h"

namespace platform {

int showSystemMessageBox(const char* text, const char* caption) {
    if (!gtkDisplayReady()) return 0;
    // No icon and one OK button, as a plain box of the system's; kept above a
    // fullscreen show window, which would hide it otherwise.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK,
                                            "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(box), FALSE);
    // OK, Enter, Escape and the close box all end the box the same way.
    g_signal_connect(box, "response", G_CALLBACK(+[](GtkDialog*, gint, gpointer) { gtk_main_quit(); }), nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    gtk_widget_show_all(box);
    // Enter presses OK even before a window manager has given the box the focus.
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK));
    gtk_window_present(GTK_WINDOW(box));
    runGtkModalLoop();
    gtk_widget_destroy(box);
    drainGtkEvents();
    return 1;
}

}  // namespace platform
