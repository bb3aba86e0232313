// Typing into a filled amount or count field: the box swaps its grouped text for plain digits on
// focus, and that swap must not cancel what the user selected. Tab selects the whole value, so
// typing replaces it; a caret placed by a click stays where it was put.
import { expect, test, type Page } from '@playwright/test';
import { MODULES } from '../frontend/modules/registre';
import { demarrerAvecExemples, ouvrirModule } from './module-outils';

test.use({ viewport: { width: 1280, height: 900 } });

const champsNombres = (moduleId: string) =>
  MODULES.find((m) => m.id === moduleId)!.champs.filter((c) => c.type === 'montant' || c.type === 'entier').map((c) => c.cle);

async function quitterChamp(page: Page): Promise<void> {
  await page.locator('h1, h2').filter({ hasText: 'Modifier' }).first().click();
}

// The directory of contacts has no amount or count field.
for (const module of MODULES.filter((m) => champsNombres(m.id).length > 0)) {
  test(`${module.id}: Tab then typing replaces, a click at the end appends, a selected part is replaced`, async ({ page }) => {
    const champs = champsNombres(module.id);
    if (module.id === 'module1') await demarrerAvecExemples(page, 'module1');
    else {
      await demarrerAvecExemples(page, 'module1');
      await ouvrirModule(page, module.id);
    }
    await page.getByTestId(`modifier-ligne-${module.id}`).first().click();

    for (const cle of champs) {
      const champ = page.getByTestId(`champ-${cle}`);
      await champ.fill('42000');
      await quitterChamp(page);
      await expect(champ, cle).toHaveValue('42 000');

      // Tab into the filled field, as from the field before it.
      await champ.focus();
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Tab');
      await expect(champ).toBeFocused();
      await page.keyboard.type('50000');
      await expect(champ, `${cle} après Tab`).toHaveValue('50000');
      await quitterChamp(page);
      await expect(champ, cle).toHaveValue('50 000');

      // A click at the right end places the caret after the last digit.
      const boite = (await champ.boundingBox())!;
      await champ.click({ position: { x: boite.width - 4, y: boite.height / 2 } });
      await page.keyboard.type('7');
      await expect(champ, `${cle} après clic`).toHaveValue('500007');

      // Two digits selected from the end are replaced by what is typed.
      await page.keyboard.press('Shift+ArrowLeft');
      await page.keyboard.press('Shift+ArrowLeft');
      await page.keyboard.type('99');
      await expect(champ, `${cle} après sélection`).toHaveValue('500099');
      await quitterChamp(page);
      await expect(champ, cle).toHaveValue('500 099');
    }
  });
}
