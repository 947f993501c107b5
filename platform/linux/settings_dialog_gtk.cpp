// The settings dialog on GTK 3, laid out like the Windows dialog template: 139 x 71
// dialog units, the mode list and boxes on the left, the flat buttons on the right.
#include "platform/dialog.h"

#include <gtk/gtk.h>

#include <cassert>
#include <iterator>

#include "platform/linux/gtk_display.h"

namespace platform {
namespace {

// The template's geometry in dialog units, as Windows would place it.
struct DialogRect {
    int x, y, width, height;
};
constexpr DialogRect kDialogSize{0, 0, 139, 71};  // the client area
constexpr DialogRect kTitleRect{5, 5, 130, 15};
constexpr DialogRect kActionRect{70, 26, 65, 19};
constexpr DialogRect kBoringRect{70, 49, 65, 18};
constexpr DialogRect kModeListRect{5, 26, 60, 0};  // height: the closed list's own
constexpr DialogRect kFullscreenRect{2, 45, 58, 8};
constexpr DialogRect kSoundRect{2, 59, 58, 8};

// Windows draws these controls small and flat in 8-point Verdana; GTK's theme
// would make every control taller than the template's rows allow, so the
// dialog's own widgets give up the theme's minimum sizes and rounded 3-D look.
constexpr char kDialogCss[] = R"css(
#morrowfade-settings, #morrowfade-settings * {
    font-family: Verdana, "DejaVu Sans", sans-serif;
    font-size: 8pt;
}
#morrowfade-settings button {
    min-height: 0; min-width: 0; padding: 0 4px;
    border-radius: 0; box-shadow: none; text-shadow: none;
    background-image: none; border: 1px solid #6b6b6b;
}
#morrowfade-settings button.default { border: 2px solid #1f1f1f; }
#morrowfade-settings button:hover { background-color: #e8e8e8; }
#morrowfade-settings button:active { background-color: #d0d0d0; }
#morrowfade-settings combobox button {
    border: 1px solid #6b6b6b; border-radius: 0; padding: 1px 4px;
}
#morrowfade-settings checkbutton { padding: 0; min-height: 0; }
#morrowfade-settings check { margin: 0; min-width: 12px; min-height: 12px; border-radius: 0; }
#morrowfade-settings frame.sunken > border {
    border-style: solid; border-width: 1px; border-radius: 0;
    border-color: #808080 #ffffff #ffffff #808080;
}
)css";

struct DialogState {
    GtkWidget* window = nullptr;
    GtkWidget* action = nullptr;
    GtkWidget* boring = nullptr;
    GtkWidget* modeList = nullptr;
    GtkWidget* fullscreen = nullptr;
    GtkWidget* sound = nullptr;
    SettingsChoices* choices = nullptr;
    int result = dialogDismissed;
};

// Pixels per dialog unit, computed the way Windows maps a template: a quarter of
// the font's average letter width across, an eighth of its height down.
struct DialogUnitScale {
    int averageWidthPx;
    int heightPx;
    int x(int units) const { return units * averageWidthPx / 4; }
    int y(int units) const { return units * heightPx / 8; }
};

DialogUnitScale measureDialogUnits(GtkWidget* widget) {
    PangoLayout* layout = gtk_widget_create_pango_layout(
        widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int widthPx = 0;
    int heightPx = 0;
    pango_layout_get_pixel_size(layout, &widthPx, &heightPx);
    g_object_unref(layout);
    DialogUnitScale scale{(widthPx / 26 + 1) / 2, heightPx};
    if (scale.averageWidthPx < 1) scale.averageWidthPx = 1;
    if (scale.heightPx < 1) scale.heightPx = 1;
    return scale;
}

void place(GtkWidget* fixed, GtkWidget* child, const DialogUnitScale& scale,
           const DialogRect& rect) {
    gtk_widget_set_size_request(child, scale.x(rect.width),
                                rect.height ? scale.y(rect.height) : -1);
    gtk_fixed_put(GTK_FIXED(fixed), child, scale.x(rect.x), scale.y(rect.y));
}

void finish(DialogState& state, int result) {
    state.result = result;
    gtk_main_quit();
}

void onAction(GtkButton*, gpointer data) {
    auto& state = *static_cast<DialogState*>(data);
    // Only the check state counts: a box that is pressed or focused at this moment
    // reads as on exactly when its tick is set.
    state.choices->modeIndex = gtk_combo_box_get_active(GTK_COMBO_BOX(state.modeList));
    state.choices->fullscreen = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(state.fullscreen));
    state.choices->soundEnabled = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(state.sound));
    finish(state, dialogAccepted);
}

void onBoring(GtkButton*, gpointer data) {
    finish(*static_cast<DialogState*>(data), dialogDismissed);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    finish(*static_cast<DialogState*>(data), dialogDismissed);
    return TRUE;  // the window is destroyed once the loop has returned
}

// Tab order is the template's control order, and the mode list is not a tab stop:
// it is reached with the mouse only. GTK would order a fixed layout by position.
void moveFocus(DialogState& state, bool forward) {
    GtkWidget* const tabStops[] = {state.action, state.boring, state.fullscreen, state.sound};
    constexpr int count = int(std::size(tabStops));
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(state.window));
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (tabStops[i] == focus) current = i;
    }
    if (current < 0 && focus == state.modeList) current = 1;  // the list sits after "Boring"
    int next;
    if (current < 0) {
        next = forward ? 0 : count - 1;
    } else {
        next = (current + (forward ? 1 : count - 1)) % count;
    }
    gtk_widget_grab_focus(tabStops[next]);
}

gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto& state = *static_cast<DialogState*>(data);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(state.window));
    const bool focusInList = focus && gtk_widget_is_ancestor(focus, state.modeList);
    switch (event->keyval) {
    case GDK_KEY_Escape:
        return TRUE;  // the dialog has no cancel action: Escape does nothing
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        // A focused push button takes Enter for itself; everywhere else Enter
        // presses the default button, without toggling a focused box.
        gtk_button_clicked(GTK_BUTTON(focus == state.boring ? state.boring : state.action));
        return TRUE;
    case GDK_KEY_F4:
        if (event->state & GDK_MOD1_MASK) {
            // The close command, for desktops whose window manager leaves Alt+F4
            // to the application.
            finish(state, dialogDismissed);
            return TRUE;
        }
        return FALSE;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
        moveFocus(state, event->keyval != GDK_KEY_ISO_Left_Tab &&
                             !(event->state & GDK_SHIFT_MASK));
        return TRUE;
    case GDK_KEY_Up:
    case GDK_KEY_Down:
    case GDK_KEY_Left:
    case GDK_KEY_Right:
        // The closed list steps through its entries; elsewhere arrows walk the tab
        // stops and never lead into the list.
        if (focusInList) return FALSE;
        moveFocus(state, event->keyval == GDK_KEY_Down || event->keyval == GDK_KEY_Right);
        return TRUE;
    default:
        return FALSE;
    }
}

// The tick box sits right of its label, and the label starts at the control's
// left edge: the right-to-left direction moves the box, the label stays LTR.
GtkWidget* makeBoxRightOfLabel(const char* text, bool checked) {
    GtkWidget* box = gtk_check_button_new();
    gtk_widget_set_direction(box, GTK_TEXT_DIR_RTL);
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_direction(label, GTK_TEXT_DIR_LTR);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_widget_set_hexpand(label, TRUE);
    gtk_widget_set_halign(label, GTK_ALIGN_FILL);
    gtk_container_add(GTK_CONTAINER(box), label);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), checked);
    return box;
}

}  // namespace

int runSettingsDialog(const char* const* modeNames, int32_t modeCount, SettingsChoices& choices) {
    assert(modeNames && modeCount > dialogInitialChoices.modeIndex);

    if (!gtkDisplayReady()) return dialogUnavailable;

    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kDialogCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    DialogState state;
    // The viewer's choices reach `choices` only through "Action".
    SettingsChoices chosen = dialogInitialChoices;
    state.choices = &chosen;
    state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(state.window);
    gtk_widget_set_name(state.window, "morrowfade-settings");
    gtk_window_set_title(window, "");
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);

    const DialogUnitScale scale = measureDialogUnits(state.window);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, scale.x(kDialogSize.width), scale.y(kDialogSize.height));
    gtk_container_add(GTK_CONTAINER(state.window), fixed);

    // Template order, which is also the order of the tab stops.
    state.action = gtk_button_new_with_label("Action");
    gtk_widget_set_can_default(state.action, TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(state.action), "default");
    place(fixed, state.action, scale, kActionRect);

    state.boring = gtk_button_new_with_label("Boring");
    place(fixed, state.boring, scale, kBoringRect);

    state.modeList = gtk_combo_box_text_new();
    for (int i = 0; i < modeCount; ++i) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(state.modeList), modeNames[i]);
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(state.modeList), chosen.modeIndex);
    place(fixed, state.modeList, scale, kModeListRect);

    state.fullscreen = makeBoxRightOfLabel("Fullscreen", chosen.fullscreen);
    place(fixed, state.fullscreen, scale, kFullscreenRect);

    GtkWidget* titleFrame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(titleFrame), GTK_SHADOW_IN);
    gtk_style_context_add_class(gtk_widget_get_style_context(titleFrame), "sunken");
    GtkWidget* title = gtk_label_new("-- 0x14 Morrowfade --");
    gtk_label_set_justify(GTK_LABEL(title), GTK_JUSTIFY_CENTER);
    gtk_container_add(GTK_CONTAINER(titleFrame), title);
    place(fixed, titleFrame, scale, kTitleRect);

    state.sound = makeBoxRightOfLabel("Sound", chosen.soundEnabled);
    place(fixed, state.sound, scale, kSoundRect);

    g_signal_connect(state.action, "clicked", G_CALLBACK(onAction), &state);
    g_signal_connect(state.boring, "clicked", G_CALLBACK(onBoring), &state);
    g_signal_connect(state.window, "delete-event", G_CALLBACK(onDelete), &state);
    g_signal_connect(state.window, "key-press-event", G_CALLBACK(onKeyPress), &state);

    // A caption with only the close box: movable and closable, never minimised,
    // maximised or resized.
    gtk_widget_realize(state.window);
    GdkWindow* gdkWindow = gtk_widget_get_window(state.window);
    gdk_window_set_functions(gdkWindow, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
    gdk_window_set_decorations(
        gdkWindow, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));

    gtk_widget_show_all(state.window);
    gtk_widget_grab_default(state.action);
    // Like the Windows dialog, nothing holds the keyboard focus at first; GTK would
    // put it on the mode list, where Enter opens the list instead of pressing
    // "Action".
    gtk_window_set_focus(window, nullptr);
    gtk_window_present(window);

    runGtkModalLoop();

    gtk_widget_destroy(state.window);
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(css));
    g_object_unref(css);
    // The window must really be gone before SDL opens its own on the display.
    drainGtkEvents();
    if (state.result == dialogAccepted) choices = chosen;
    return state.result;
}

}  // namespace platform
