HKEY_CURRENT_USER\Software\Tarvelo\Vostrel=Folder=<root>
IHKEY_CURRENT_USER\Software\Tarvelo\Vostrel=Uruchomienia=0
BHKEY_CURRENT_USER\Software\Tarvelo\Vostrel=Aktywny=1
