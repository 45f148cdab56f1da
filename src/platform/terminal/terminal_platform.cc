// Placeholder until the terminal backend lands.
namespace zv {}
