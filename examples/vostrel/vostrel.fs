files\vostrel.txt=Vostrel
files\czytaj.txt
files\ustawienia.ini
