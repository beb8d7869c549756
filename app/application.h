#ifndef APPLICATION_H
#define APPLICATION_H

class MainGuide;

// Start-up of the program: codec, high-DPI scaling, the application with its
// dark style, and the maximized main window.
class Application
{
public:
    static int run(int argc, char *argv[]);
    // The style and the main window, not yet shown; needs the application.
    static MainGuide *createMainWindow();

    // The locale codec for 8-bit text; see the definition for the platforms.
    static void installLocaleCodec();
    // Qt's own texts (the file and print dialogs' buttons and captions) in
    // Chinese, like the rest of the program; false when no translation of
    // Qt was found. Needs the application.
    static bool installQtTranslations();
    // Qt's own settings (the file dialog's history of folders, whose names
    // may carry a patient's) are kept in memory only: the program writes no
    // file of its own. Needs the application.
    static void keepQtSettingsInMemory();
};

#endif // APPLICATION_H
