// Keeps the widget library non-empty until its first widget lands.
namespace trovalix_gui_placeholder {
int unused = 0;
}
