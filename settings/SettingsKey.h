/* The registry key of the saver's settings, under HKEY_CURRENT_USER. The
   resource compiler reads this file too: it keeps the path in the module's
   string table, where the program reads it from. */
#ifndef GLIMMERLINE_SETTINGS_KEY_H
#define GLIMMERLINE_SETTINGS_KEY_H

#define IDS_SETTINGS_KEY 2
#define GLIMMERLINE_SETTINGS_KEY "Software\\Brindlewood\\Glimmerline\\"

#endif
