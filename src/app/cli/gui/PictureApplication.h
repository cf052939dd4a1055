#pragma once

#include <QGuiApplication>

#include <memory>

// Fonts and palettes need an application object; pictures and PDF pages need
// no screen. While it lives there is a GUI application on the offscreen
// platform (unless one exists already), and the platform's notes about the
// session (no runtime folder and the like) are kept off standard error.
class PictureApplication {
public:
    PictureApplication();
    ~PictureApplication();
    PictureApplication(const PictureApplication&) = delete;
    PictureApplication& operator=(const PictureApplication&) = delete;

private:
    int m_argc = 1;
    char m_name[16] = "trovalix-report";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};
