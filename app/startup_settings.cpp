// The one StartupSettings record.
#include "app/startup_settings.h"

namespace app {

StartupSettings startupSettings;

}  // namespace app
