// zentrova-office in headless chromium: logs in, sees who is in, sees a punch
// made at the running clock appear without a reload, pages the history and
// downloads the CSV. Driven by office_browser_test.sh, which starts the
// clock and the office view and passes:
//   OFFICE_URL, OFFICE_PASSWORD, CHROMIUM, DOWNLOADS, PUNCH (a script that
//   clocks "<b>Bo</b>" in at the clock and returns once the history holds it),
//   SCREENSHOTS (optional: a folder for the README's pictures).
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const env = process.env;
const url = env.OFFICE_URL.replace(/\/$/, '');
let failed = false;
const fail = (what) => { console.error(`FAIL: ${what}`); failed = true; };
const pass = (what) => console.log(`ok: ${what}`);
const shoot = async (page, name, fullPage = true) => {
  if (env.SCREENSHOTS) await page.screenshot({ path: path.join(env.SCREENSHOTS, name), fullPage });
};

const browser = await puppeteer.launch({
  executablePath: env.CHROMIUM,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run',
         '--no-default-browser-check', '--disable-extensions'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 800 });
  const problems = [];
  // Errors of scripts and of the Content-Security-Policy count; a refused
  // login's status (401) is the browser's report of an answer, not a fault.
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource: the server responded with a status of 401')) {
      problems.push(m.text());
    }
  });
  page.on('pageerror', (e) => problems.push(String(e)));

  // --- Not logged in: the login page, and a wrong password is refused.
  await page.goto(`${url}/now`);
  if (!page.url().endsWith('/login')) fail(`/now without a session went to ${page.url()}`);
  await page.type('#password', 'not the password');
  await Promise.all([page.waitForNavigation(), page.click('#login')]);
  const refused = await page.$eval('#message', (e) => e.textContent).catch(() => '');
  if (!refused.includes('Wrong password')) fail(`a wrong password was answered with "${refused}"`);
  else pass('a wrong password is refused');
  // The next try waits out the slowing down.
  await new Promise((r) => setTimeout(r, 2500));
  await page.type('#password', env.OFFICE_PASSWORD);
  await shoot(page, 'office-login.png');
  await Promise.all([page.waitForNavigation(), page.click('#login')]);
  if (!page.url().endsWith('/now')) fail(`logging in led to ${page.url()}`);

  // --- Who is in.
  const inText = await page.$eval('#in', (e) => e.textContent).catch(() => '');
  if (!inText.includes('Anna')) fail(`who is in shows "${inText}", not Anna`);
  else pass('Anna is in');
  const open = await page.$eval('#open', (e) => e.textContent).catch(() => '');
  if (!open.includes('642123')) fail(`the open work orders show "${open}"`);
  else pass('642123 is open');
  const cookies = await page.cookies();
  const session = cookies.find((c) => c.name === 'zvoffice');
  if (!session || !session.httpOnly || session.sameSite !== 'Strict') fail(`the session cookie: ${JSON.stringify(session)}`);

  // --- A punch at the clock, pushed to the page.
  await page.evaluate(() => { window.notReloaded = true; });
  execFileSync(env.PUNCH, { stdio: 'inherit' });
  const punched = Date.now();
  try {
    await page.waitForFunction(
      () => (document.querySelector('#in')?.textContent ?? '').includes('<b>Bo</b>'), { timeout: 2000, polling: 50 });
    pass(`the punch appeared after ${Date.now() - punched} ms`);
  } catch {
    fail('the punch did not appear within 2 seconds');
  }
  if (!(await page.evaluate(() => window.notReloaded === true))) fail('the page was reloaded');
  if (await page.$('#in b')) fail('the name <b>Bo</b> became markup');
  else pass('the name with markup shows as text');
  await shoot(page, 'office-now.png');

  // --- The history, paged.
  await page.goto(`${url}/history`);
  const pages = await page.$eval('.pages', (e) => e.textContent);
  if (!/page 1 of 3/.test(pages)) fail(`the history's pages: "${pages}"`);
  const newest = await page.$eval('#history tr:nth-child(2) td', (e) => Number(e.textContent));
  await shoot(page, 'office-history.png', false);
  await Promise.all([page.waitForNavigation(), page.click('#older')]);
  const second = await page.$eval('.pages', (e) => e.textContent);
  const firstOfSecond = await page.$eval('#history tr:nth-child(2) td', (e) => Number(e.textContent));
  if (!/page 2 of 3/.test(second) || firstOfSecond !== newest - 100) {
    fail(`the older page: "${second}", first entry ${firstOfSecond} after ${newest}`);
  } else {
    pass('the history pages back');
  }

  // --- Hours and the CSV.
  await page.goto(`${url}/hours`);
  await shoot(page, 'office-hours.png');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: env.DOWNLOADS });
  await page.click('#csv');
  let csv = '';
  for (let i = 0; i < 100 && !csv; i += 1) {
    await new Promise((r) => setTimeout(r, 100));
    const done = fs.readdirSync(env.DOWNLOADS).filter((f) => f.endsWith('.csv'));
    if (done.length) csv = fs.readFileSync(path.join(env.DOWNLOADS, done[0]), 'utf8');
  }
  if (!csv.startsWith('kind,employee,date,in,out,hours,work order,total,mark,comment\r\n')) {
    fail(`the downloaded CSV begins "${csv.slice(0, 80)}"`);
  } else if (!csv.includes('\r\nclocked,Anna,2027-01-04,')) {
    fail("the CSV lacks Monday's clocked periods");
  } else {
    pass(`a CSV of ${csv.split('\r\n').length - 2} rows downloaded`);
  }

  await page.goto(`${url}/work-orders`);
  await shoot(page, 'office-work-orders.png');
  if (problems.length) fail(`the browser reported: ${problems.join(' | ')}`);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
