// A narrow field box wraps its label rather than cutting it: the required marker " *" and the
// hint stay visible at every width where the form puts several boxes on a row.
import { expect, test } from '@playwright/test';
import { MODULES } from '../frontend/modules/registre';
import { demarrerAvecExemples, ouvrirModule } from './module-outils';

for (const largeur of [800, 1280]) {
  test(`at ${largeur} px every required marker and hint of the five forms is in view`, async ({ page }) => {
    await page.setViewportSize({ width: largeur, height: 900 });
    await demarrerAvecExemples(page, 'module1');
    for (const module of MODULES) {
      await ouvrirModule(page, module.id);
      await page.getByTestId(`ajouter-${module.id}`).click();
      const coupes = await page.locator('.zerpal-form-boite').evaluateAll((boites) =>
        boites.flatMap((boite) => {
          const cadre = boite.getBoundingClientRect();
          const dedans = (el: Element | null) => {
            if (!el) return true;
            const r = el.getBoundingClientRect();
            return r.width > 0 && r.left >= cadre.left - 1 && r.right <= cadre.right + 1;
          };
          const libelle = boite.querySelector('.zerpal-libelle');
          const nom = libelle?.textContent ?? '?';
          const fautes: string[] = [];
          if (!dedans(boite.querySelector('.zerpal-obligatoire'))) fautes.push(`${nom} : marqueur`);
          if (!dedans(boite.querySelector('.zerpal-aide-champ'))) fautes.push(`${nom} : aide`);
          if (libelle && libelle.scrollWidth > libelle.clientWidth + 1) fautes.push(`${nom} : libellé coupé`);
          return fautes;
        }),
      );
      expect(coupes, module.id).toEqual([]);
      await page.getByRole('button', { name: /Annuler|Retour/ }).first().click();
      const abandon = page.getByRole('button', { name: 'Abandonner' });
      if (await abandon.isVisible().catch(() => false)) await abandon.click();
    }
  });
}
