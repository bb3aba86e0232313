/* Stands for netsh.exe in the Wine prefix of the installer test: appends its command line, as
 * received, to C:\netsh-commandes.txt and succeeds, so the test reads exactly what the installer
 * and the uninstaller asked of the firewall. */
#include <windows.h>
#include <stdio.h>

int main(void) {
  FILE *f = _wfopen(L"C:\\netsh-commandes.txt", L"ab");
  if (!f) return 1;
  char ligne[8192];
  WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, ligne, sizeof ligne, NULL, NULL);
  ligne[sizeof ligne - 1] = 0;
  fprintf(f, "%s\n", ligne);
  fclose(f);
  return 0;
}
